/*
 * Turns the bytes of a TGA file into a Raster, working from front to back through header,
 * identification field, colour map and pixels. The header is read and checked first, because the
 * sizes of the later parts follow from it. The footer at the end is consulted just to learn
 * whether the attribute bits may serve as alpha. One lambda places a pixel by its number in file
 * order, and both the plain and the RLE loop feed it, so orientation, palette lookup and alpha are
 * handled in a single place.
 */
#include "image/codecs/tga_codec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"
#include "image/raster_access.h"

namespace pelorin::imaging {
namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kFooterSize = 26;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";
constexpr std::size_t kAttributesTypeOffset = 494;

enum class Kind { kColourMapped, kTrueColour, kGrey };

struct Colour {
  std::uint8_t blue = 0, green = 0, red = 0, alpha = 255;
};

// ReadHeader derives kind and rle from imageType; the other fields hold the file's values
// unchanged.
struct Header {
  std::uint8_t idLength, colourMapType, imageType;
  std::uint16_t mapFirst, mapLength;
  std::uint8_t mapEntryBits;
  std::uint16_t width, height;
  std::uint8_t pixelBits, descriptor;
  Kind kind;
  bool rle;
};

Header ReadHeader(ByteReader& reader) {
  Header h{};
  h.idLength = reader.u8();
  h.colourMapType = reader.u8();
  h.imageType = reader.u8();
  h.mapFirst = reader.u16le();
  h.mapLength = reader.u16le();
  h.mapEntryBits = reader.u8();
  reader.skip(4);  // x and y origin of the screen position, not of the pixel order
  h.width = reader.u16le();
  h.height = reader.u16le();
  h.pixelBits = reader.u8();
  h.descriptor = reader.u8();

  // Types 9 to 11 are the RLE forms of 1 to 3, so the low three bits give the kind for both: 10 &
  // 7 = 2, true colour.
  h.rle = h.imageType >= 9;
  switch (h.imageType & 7) {
    case 1: h.kind = Kind::kColourMapped; break;
    case 2: h.kind = Kind::kTrueColour; break;
    case 3: h.kind = Kind::kGrey; break;
    default: Fail("the file has an unsupported image type (" + std::to_string(h.imageType) + ")");
  }
  // The mask above also lets through values such as 17 (17 & 7 = 1), so the exact types are
  // checked as well.
  if (h.imageType != 1 && h.imageType != 2 && h.imageType != 3 && h.imageType != 9 && h.imageType != 10 &&
      h.imageType != 11)
    Fail("the file has an unsupported image type (" + std::to_string(h.imageType) + ")");
  if (h.colourMapType > 1) Fail("the file has an unknown colour map type (" + std::to_string(h.colourMapType) + ")");

  const int bits = h.pixelBits;
  bool depthOk = false;
  switch (h.kind) {
    case Kind::kColourMapped: {
      if (h.colourMapType != 1) Fail("the file has no colour map");
      // The entry size matters for this kind alone; DecodeTga steps over the map of a true-colour
      // or grey file without decoding it.
      const int e = h.mapEntryBits;
      if (e != 15 && e != 16 && e != 24 && e != 32)
        Fail("the file's colour map uses " + std::to_string(e) + "-bit entries, which is not supported");
      depthOk = bits == 8 || bits == 16;
      break;
    }
    case Kind::kTrueColour: depthOk = bits == 15 || bits == 16 || bits == 24 || bits == 32; break;
    case Kind::kGrey: depthOk = bits == 8 || bits == 16; break;
  }
  if (!depthOk) Fail("the file uses " + std::to_string(bits) + " bits per pixel for its image type, which is not supported");
  CheckImageSize(h.width, h.height);
  return h;
}

// The extension area of a TGA 2.0 file may say that the alpha bits are not alpha
// (attribute types 0 to 2: none, undefined and ignorable, undefined but retained).
bool ExtensionAllowsAlpha(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize + kFooterSize) return true;
  const auto footer = bytes.subspan(bytes.size() - kFooterSize);
  // Two 4-byte offsets come before the signature. sizeof counts its closing zero byte, so 18 bytes
  // are compared and 8 + 18 makes up the 26-byte footer. Without a match, the descriptor's
  // attribute bits are taken at their word.
  if (std::memcmp(footer.data() + 8, kFooterSignature, sizeof kFooterSignature) != 0) return true;
  const std::uint32_t extension = static_cast<std::uint32_t>(footer[0]) | static_cast<std::uint32_t>(footer[1]) << 8 |
                                  static_cast<std::uint32_t>(footer[2]) << 16 | static_cast<std::uint32_t>(footer[3]) << 24;
  // The order matters: once extension is known to lie below size - 26, the subtraction cannot
  // wrap. The last test then keeps the attributes byte in front of the footer.
  if (extension == 0 || extension >= bytes.size() - kFooterSize ||
      bytes.size() - kFooterSize - extension <= kAttributesTypeOffset)
    return true;
  return bytes[extension + kAttributesTypeOffset] >= 3;
}

// Five bits widened to eight by repeating their top bits, as TGA readers do.
std::uint8_t Widen5(unsigned value) { return static_cast<std::uint8_t>(value << 3 | value >> 2); }

// A 15-, 16-, 24- or 32-bit pixel or map entry. `alphaBits` (0 when alpha is not used)
// is the number of attribute bits: the top bit of a 16-bit value, the low bits of the
// fourth byte of a 32-bit one.
Colour DecodeColour(const std::uint8_t* p, int bits, int alphaBits) {
  Colour c;
  if (bits == 15 || bits == 16) {
    // Little-endian, five bits a channel with red on top: 0x7C00 gives red 31, widened to 31 << 3
    // | 31 >> 2 = 255, and neither green nor blue.
    const unsigned value = p[0] | p[1] << 8;
    c.red = Widen5((value >> 10) & 31);
    c.green = Widen5((value >> 5) & 31);
    c.blue = Widen5(value & 31);
    if (alphaBits > 0 && bits == 16) c.alpha = (value & 0x8000) ? 255 : 0;
  } else {
    c.blue = p[0];
    c.green = p[1];
    c.red = p[2];
    if (alphaBits > 0 && bits == 32) {
      // Four attribute bits give a maximum of 15, so a fourth byte of 0xF7 counts as 7 out of 15.
      // The descriptor field can say up to 15 bits, more than the byte holds, hence the cap at
      // 255.
      const unsigned maximum = alphaBits >= 8 ? 255 : (1u << alphaBits) - 1;
      c.alpha = ScaleToByte(p[3] & maximum, maximum);
    }
  }
  return c;
}

}  // namespace

DecodeResult DecodeTga(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("TGA", [&] {
    ByteReader reader(bytes);
    const Header h = ReadHeader(reader);
    const int alphaBits = ExtensionAllowsAlpha(bytes) ? h.descriptor & 0x0F : 0;
    const bool alpha = alphaBits > 0;
    reader.skip(h.idLength);

    std::vector<Colour> map;
    // A true-colour or grey file may carry a map too. Its bytes still have to be taken, or the
    // pixels would be read from the wrong place.
    if (h.colourMapType == 1) {
      const int entryBytes = (h.mapEntryBits + 7) / 8;
      const auto stored = reader.take(static_cast<std::uint64_t>(h.mapLength) * entryBytes);
      if (h.kind == Kind::kColourMapped) {
        map.resize(h.mapLength);
        for (std::size_t i = 0; i < map.size(); ++i)
          map[i] = DecodeColour(stored.data() + i * entryBytes, h.mapEntryBits, alphaBits);
      }
    }

    const int pixelBytes = (h.pixelBits + 7) / 8;
    const std::uint64_t pixelCount = std::uint64_t{h.width} * h.height;
    // Each RLE packet of 1 + pixelBytes bytes covers at most 128 pixels.
    const std::uint64_t leastData =
        h.rle ? (pixelCount + 127) / 128 * (1 + pixelBytes) : pixelCount * pixelBytes;
    // Tested before the Raster is made, so that a short file claiming a large size fails early.
    // For 300 RLE pixels of 3 bytes the least is (300 + 127) / 128 = 3 packets of 4 bytes, 12 in
    // all.
    if (reader.remaining() < leastData) reader.FailTruncated();

    // The map can serve as palette if its last index stays below 256. With mapFirst 200 and
    // mapLength 100 the sum is 300, so colours are looked up per pixel and the image gets 24 bits.
    const bool indexedOutput = (h.kind == Kind::kColourMapped && h.pixelBits == 8 && h.mapFirst + h.mapLength <= 256) ||
                               h.kind == Kind::kGrey;
    Raster image = NewRaster(h.width, h.height, indexedOutput ? 8 : 24);
    if (h.kind == Kind::kGrey) image.palette = GreyPalette(8);
    std::vector<std::uint8_t> paletteAlpha;
    if (h.kind == Kind::kColourMapped && indexedOutput) {
      // Indices that the map does not cover stay opaque.
      paletteAlpha.assign(256, 255);
      for (std::size_t i = 0; i < map.size(); ++i) {
        image.palette[h.mapFirst + i] = {map[i].blue, map[i].green, map[i].red, 0};
        paletteAlpha[h.mapFirst + i] = map[i].alpha;
      }
    }
    if (alpha) EnsureAlpha(image);

    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    // i counts pixels in file order, so the loops below need not know where a row begins. With
    // neither origin bit set, file row 0 of a 100-row image goes to y = 99.
    auto store = [&](std::uint64_t i, const std::uint8_t* p) {
      const auto column = static_cast<std::int32_t>(i % h.width);
      const auto fileRow = static_cast<std::int32_t>(i / h.width);
      const std::int32_t x = rightToLeft ? h.width - 1 - column : column;
      const std::int32_t y = topDown ? fileRow : h.height - 1 - fileRow;
      std::uint8_t a = 255;
      if (h.kind == Kind::kGrey) {
        SetPixelIndex(image, x, y, p[0]);
        if (h.pixelBits == 16) a = p[1];
      } else if (h.kind == Kind::kColourMapped) {
        const unsigned index = h.pixelBits == 8 ? p[0] : static_cast<unsigned>(p[0] | p[1] << 8);
        if (indexedOutput) {
          SetPixelIndex(image, x, y, static_cast<std::uint8_t>(index));
          a = paletteAlpha[index];
        } else {
          // An index outside the map gives the default Colour, opaque black. The first comparison
          // also keeps the subtraction from wrapping.
          const bool inMap = index >= h.mapFirst && index - h.mapFirst < map.size();
          const Colour c = inMap ? map[index - h.mapFirst] : Colour{};
          SetPixelColour(image, x, y, c.red, c.green, c.blue);
          a = c.alpha;
        }
      } else {
        const Colour c = DecodeColour(p, h.pixelBits, alphaBits);
        SetPixelColour(image, x, y, c.red, c.green, c.blue);
        a = c.alpha;
      }
      if (alpha) image.alpha[static_cast<std::size_t>(y) * h.width + x] = a;
    };

    if (!h.rle) {
      const auto data = reader.take(pixelCount * pixelBytes);
      for (std::uint64_t i = 0; i < pixelCount; ++i) store(i, data.data() + i * pixelBytes);
    } else {
      std::uint64_t i = 0;
      while (i < pixelCount) {
        const std::uint8_t packet = reader.u8();
        // The low seven bits hold the length less one: 0x85 is a run of 6. A packet reaching past
        // the last pixel is cut to what is left, which keeps i inside the image. Packets may cross
        // from one row to the next.
        const std::uint64_t run = std::min<std::uint64_t>((packet & 0x7F) + 1u, pixelCount - i);
        if (packet & 0x80) {
          const auto value = reader.take(static_cast<std::uint64_t>(pixelBytes));
          for (std::uint64_t k = 0; k < run; ++k) store(i++, value.data());
        } else {
          const auto values = reader.take(run * pixelBytes);
          for (std::uint64_t k = 0; k < run; ++k) store(i++, values.data() + k * pixelBytes);
        }
      }
    }
    DropOpaqueAlpha(image);
    return image;
  });
}

}  // namespace pelorin::imaging
