/*
 * Decodes an icon or cursor file by ranking its entries and decoding just one of them. DecodeIco
 * walks the directory for offsets, Inspect takes size and depth from the header at each offset
 * without decoding pixels, and the largest area wins, then the greatest depth. The winner goes to
 * DecodePng or, with the icon layout set, to ReadDib. Failures travel as exceptions that
 * RunDecoder turns into the result's message.
 */
#include "image/codecs/ico_codec.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/dib_reader.h"
#include "image/codecs/png_codec.h"

namespace pelorin::imaging {
namespace {

constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Candidate {
  // Runs from the entry's start to the end of the file, not to the entry's own end.
  std::span<const std::uint8_t> data;
  bool png = false;
  std::int64_t area = 0;
  int bpp = 0;
};

// PNG numbers are big-endian and DIB fields little-endian; the caller must have checked that four
// bytes are there.
std::uint32_t U32(const std::uint8_t* p, bool bigEndian) {
  return bigEndian ? static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                         static_cast<std::uint32_t>(p[2]) << 8 | p[3]
                   : static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                         static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

// Size and depth as the entry's own header gives them (the directory's copies are often
// wrong); none when the entry is too short to have a header.
std::optional<Candidate> Inspect(std::span<const std::uint8_t> data) {
  Candidate c{data};
  if (data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0) {
    // The last field used below is the colour type at byte 25, after the width at 16, the height
    // at 20 and the bit depth at 24.
    if (data.size() < 26) return std::nullopt;
    c.png = true;
    // PNG caps each side at 2^31 - 1; capping here keeps the product inside the area's range.
    const auto side = [&](std::size_t at) { return std::int64_t{std::min<std::uint32_t>(U32(data.data() + at, true), 0x7FFFFFFF)}; };
    c.area = side(16) * side(20);
    // Samples per pixel by PNG colour type, 0 for the undefined types 1 and 5. An 8-bit RGBA image
    // (type 6) gives 8 * 4 = 32.
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int colourType = data[25];
    c.bpp = data[24] * (colourType <= 6 ? kChannels[colourType] : 0);
    return c;
  }
  if (data.size() < 4) return std::nullopt;
  const std::uint32_t headerSize = U32(data.data(), false);
  if (headerSize == 12 && data.size() >= 12) {
    c.area = std::int64_t{data[4] | data[5] << 8} * ((data[6] | data[7] << 8) / 2);
    c.bpp = data[10] | data[11] << 8;
    return c;
  }
  if (headerSize < 16 || data.size() < 16) return std::nullopt;
  const auto width = static_cast<std::int32_t>(U32(data.data() + 4, false));
  const auto height = static_cast<std::int32_t>(U32(data.data() + 8, false));
  // The stored height counts colour rows plus mask rows, so a header of 32 x 64 ranks as 32 * 32 =
  // 1024 pixels.
  c.area = std::int64_t{width} * (height / 2);
  c.bpp = data[14] | data[15] << 8;
  return c;
}

}  // namespace

DecodeResult DecodeIco(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("ICO", [&] {
    ByteReader reader(bytes);
    const std::uint16_t reserved = reader.u16le();
    const std::uint16_t type = reader.u16le();
    if (reserved != 0 || (type != 1 && type != 2)) Fail("not an ICO or CUR file: its header is wrong");
    const std::uint16_t count = reader.u16le();
    if (count == 0) Fail("the file holds no images");
    // Checked for the whole directory at once, so the skip and the offset read in the loop below
    // cannot hit the end of the file.
    if (reader.remaining() < std::uint64_t{count} * kDirectoryEntrySize)
      Fail("the file's directory lists " + std::to_string(count) + " images but the file ends inside it");

    std::optional<Candidate> best;
    for (int i = 0; i < count; ++i) {
      // The entry's byte count is often wrong; its own header tells how much it needs,
      // and the readers stop at the end of the file.
      reader.skip(12);
      const std::uint32_t offset = reader.u32le();
      // An entry that starts outside the file is passed over, so the others can still be chosen.
      if (offset >= bytes.size()) continue;
      const auto data = bytes.subspan(offset);
      const auto candidate = Inspect(data);
      if (!candidate) continue;
      if (!best || candidate->area > best->area || (candidate->area == best->area && candidate->bpp > best->bpp))
        best = candidate;
    }
    if (!best) Fail("none of the file's images lies inside the file");
    if (best->png) {
      DecodeResult png = DecodePng(best->data);
      // The nested error is already a whole message and must not get the ICO prefix as well.
      if (!png.ok()) FailWithMessageOf(png);
      return std::move(png.image);
    }
    DibLayout layout;
    layout.iconEntry = true;
    return ReadDib(best->data, layout);
  });
}

}  // namespace pelorin::imaging
