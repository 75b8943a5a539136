#include "image/codecs/pcx_codec.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"
#include "image/raster_access.h"
#include "image/resolution_units.h"

namespace pelorin::imaging {
namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteOffset = 16;
constexpr std::size_t kTrailingPaletteSize = 769;  // the marker 0x0C and 256 RGB triples
constexpr std::uint8_t kTrailingPaletteMarker = 0x0C;

// Unpacks the RLE stream (or the raw bytes of an unencoded file) one scan line at a
// time. A run may continue from one line into the next.
class LineSource {
 public:
  LineSource(ByteReader& reader, bool encoded) : reader_(reader), encoded_(encoded) {}

  void next(std::span<std::uint8_t> line) {
    for (auto& byte : line) {
      if (!encoded_) {
        byte = reader_.u8();
        continue;
      }
      // A run of length 0 carries no bytes: the next code follows it.
      while (pending_ == 0) {
        const std::uint8_t code = reader_.u8();
        if ((code & 0xC0) == 0xC0) {
          pending_ = code & 0x3F;
          value_ = reader_.u8();
        } else {
          pending_ = 1;
          value_ = code;
        }
      }
      byte = value_;
      --pending_;
    }
  }

 private:
  ByteReader& reader_;
  bool encoded_;
  int pending_ = 0;
  std::uint8_t value_ = 0;
};

}  // namespace

DecodeResult DecodePcx(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("PCX", [&] {
    ByteReader reader(bytes);
    if (bytes.empty() || bytes[0] != 0x0A) Fail("not a PCX file: the signature byte 0x0A is missing");
    const auto header = reader.take(kHeaderSize);
    const int encoding = header[2];
    const int bits = header[3];
    const auto field = [&](std::size_t offset) { return static_cast<int>(header[offset] | header[offset + 1] << 8); };
    const int xMin = field(4), yMin = field(6), xMax = field(8), yMax = field(10);
    const int xDpi = field(12), yDpi = field(14);
    const int planes = header[65];
    const int lineBytes = field(66);
    if (encoding > 1) Fail("the file uses an unknown encoding (" + std::to_string(encoding) + ")");
    if (xMax < xMin || yMax < yMin) Fail("the file declares an empty image");
    const std::int64_t width = std::int64_t{xMax} - xMin + 1;
    const std::int64_t height = std::int64_t{yMax} - yMin + 1;
    CheckImageSize(width, height);

    const bool planar1 = bits == 1 && planes >= 1 && planes <= 4;
    const bool packed = planes == 1 && (bits == 2 || bits == 4 || bits == 8);
    const bool trueColour = bits == 8 && (planes == 3 || planes == 4);
    if (!planar1 && !packed && !trueColour)
      Fail("the file uses " + std::to_string(bits) + " bits per pixel in " + std::to_string(planes) +
           " planes, which is not supported");
    if (lineBytes == 0) Fail("the file's scan lines hold no bytes");
    // Some writers declare fewer bytes a scan line than the width needs. The stream is cut
    // into lines of the declared length, as lenient readers cut it, and each plane goes
    // into a zeroed buffer wide enough for the width: the columns its bytes do not reach
    // are index 0.
    const auto widthBytes = static_cast<std::size_t>((width * bits + 7) / 8);
    const std::size_t planeBytes = std::max(static_cast<std::size_t>(lineBytes), widthBytes);

    // An unencoded stream holds every declared line. Any stream holds at least what RLE
    // needs to fill the page's buffers (a pair of two bytes gives at most 63), so that
    // short lines never let a few bytes claim a page far larger than they could fill.
    const std::uint64_t streamBytes = static_cast<std::uint64_t>(lineBytes) * planes * height;
    const std::uint64_t bufferBytes = static_cast<std::uint64_t>(planeBytes) * planes * height;
    const std::uint64_t leastData = std::max(encoding == 1 ? 0 : streamBytes, (bufferBytes + 62) / 63);
    if (reader.remaining() < leastData) reader.FailTruncated();

    const int rasterBpp = trueColour ? 24 : (bits == 8 ? 8 : (bits == 1 && planes == 1 ? 1 : 4));
    Raster image = NewRaster(width, height, rasterBpp);
    if (xDpi > 0 && yDpi > 0) SetTaggedResolution(image, xDpi, yDpi);
    if (rasterBpp == 1) {
      image.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else if (rasterBpp == 4) {
      for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t* rgb = header.data() + kPaletteOffset + 3 * i;
        image.palette[i] = {rgb[2], rgb[1], rgb[0], 0};
      }
    } else if (rasterBpp == 8) {
      const bool trailing =
          bytes.size() >= kHeaderSize + kTrailingPaletteSize && bytes[bytes.size() - kTrailingPaletteSize] == kTrailingPaletteMarker;
      if (trailing) {
        const std::uint8_t* rgb = bytes.data() + bytes.size() - kTrailingPaletteSize + 1;
        for (std::size_t i = 0; i < 256; ++i, rgb += 3) image.palette[i] = {rgb[2], rgb[1], rgb[0], 0};
      } else {
        image.palette = GreyPalette(8);
      }
    }
    if (trueColour && planes == 4) EnsureAlpha(image);

    LineSource source(reader, encoding == 1);
    std::vector<std::uint8_t> line(planeBytes * planes);
    const auto w = static_cast<std::int32_t>(width);
    for (std::int32_t y = 0; y < image.height; ++y) {
      for (int p = 0; p < planes; ++p) source.next(std::span(line).subspan(p * planeBytes, lineBytes));
      if (trueColour) {
        for (std::int32_t x = 0; x < w; ++x) {
          SetPixelColour(image, x, y, line[x], line[planeBytes + x], line[2 * planeBytes + x]);
          if (planes == 4) image.alpha[static_cast<std::size_t>(y) * w + x] = line[3 * planeBytes + x];
        }
      } else if (planar1 && planes > 1) {
        for (std::int32_t x = 0; x < w; ++x) {
          std::uint8_t index = 0;
          for (int p = 0; p < planes; ++p)
            index |= static_cast<std::uint8_t>(((line[p * planeBytes + (x >> 3)] >> (7 - (x & 7))) & 1) << p);
          SetPixelIndex(image, x, y, index);
        }
      } else if (bits == 2) {
        for (std::int32_t x = 0; x < w; ++x)
          SetPixelIndex(image, x, y, static_cast<std::uint8_t>((line[x >> 2] >> (6 - 2 * (x & 3))) & 3));
      } else {
        std::memcpy(image.row(y), line.data(), widthBytes);
      }
    }
    ClearRowPadding(image);
    DropOpaqueAlpha(image);
    return image;
  });
}

}  // namespace pelorin::imaging
