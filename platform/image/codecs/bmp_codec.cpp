/*
 * Wraps a packed DIB in the 14-byte BMP file header and takes it out again. Decoding checks the
 * signature, turns the pixel offset into one counted from the DIB and leaves the rest to ReadDib.
 * Encoding sizes the file with PackedDibSize, fills in the header and lets WritePackedDib write
 * what follows.
 */
#include "image/codecs/bmp_codec.h"

#include <cstring>

#include "image/codecs/dib_codec.h"
#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/dib_reader.h"

namespace pelorin::imaging {

namespace {
constexpr std::size_t kFileHeaderSize = 14;
}

DecodeResult DecodeBmp(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("BMP", [&] {
    ByteReader reader(bytes);
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') Fail("not a BMP file: the signature \"BM\" is missing");
    // Skips the signature, file size and reserved fields; the pixel offset is at byte 10.
    reader.skip(10);
    const std::uint32_t pixelOffset = reader.u32le();
    DibLayout layout;
    // An offset of 0 is written by some old programs that mean "right after the palette".
    if (pixelOffset != 0) {
      if (pixelOffset < kFileHeaderSize) Fail("the file's pixel data offset points into its header");
      // ReadDib sees only the bytes after the file header, so a file offset of 54 becomes 40.
      layout.pixelOffset = pixelOffset - kFileHeaderSize;
    }
    return ReadDib(bytes.subspan(kFileHeaderSize), layout);
  });
}

EncodeResult EncodeBmp(const Raster& image) {
  const std::size_t dibSize = PackedDibSize(image);
  if (dibSize == 0) return {{}, "The image cannot be written as BMP: it is empty or not 1, 4, 8 or 24 bits per pixel."};
  // Checked before the casts below, since the header's size and offset fields hold 32 bits.
  if (kFileHeaderSize + dibSize > 0xFFFFFFFFu) return {{}, "The image is too large for a BMP file."};
  std::vector<std::uint8_t> bytes(kFileHeaderSize + dibSize);
  const auto fileSize = static_cast<std::uint32_t>(bytes.size());
  // An 8-bit image with 256 colours has its pixels at 14 + 40 + 1024 = 1078.
  const auto pixelOffset = static_cast<std::uint32_t>(kFileHeaderSize + 40 + 4 * image.palette.size());
  const std::uint8_t header[kFileHeaderSize] = {
      'B', 'M',
      static_cast<std::uint8_t>(fileSize), static_cast<std::uint8_t>(fileSize >> 8),
      static_cast<std::uint8_t>(fileSize >> 16), static_cast<std::uint8_t>(fileSize >> 24),
      0, 0, 0, 0,
      static_cast<std::uint8_t>(pixelOffset), static_cast<std::uint8_t>(pixelOffset >> 8),
      static_cast<std::uint8_t>(pixelOffset >> 16), static_cast<std::uint8_t>(pixelOffset >> 24)};
  std::memcpy(bytes.data(), header, kFileHeaderSize);
  WritePackedDib(image, std::span(bytes).subspan(kFileHeaderSize));
  return {std::move(bytes), {}};
}

}  // namespace pelorin::imaging
