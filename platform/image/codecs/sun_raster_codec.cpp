/*
 * Decodes Sun raster files: a header of eight big-endian 32-bit fields, an optional colour map,
 * then rows that are stored plainly or run-length encoded. The header fields are checked before
 * the map is taken, and the data length before the raster is created. RowSource then delivers one
 * padded row at a time in either storage. Rows must be requested from top to bottom, since the
 * source keeps its stream position and any unfinished run between calls.
 */
#include "image/codecs/sun_raster_codec.h"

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

constexpr std::uint32_t kMagic = 0x59A66A95;
constexpr std::uint32_t kTypeOld = 0;
constexpr std::uint32_t kTypeStandard = 1;
constexpr std::uint32_t kTypeByteEncoded = 2;
constexpr std::uint32_t kTypeRgb = 3;
constexpr std::uint32_t kMapNone = 0;
constexpr std::uint32_t kMapRgb = 1;
constexpr std::uint32_t kMapRaw = 2;
constexpr std::uint8_t kRunEscape = 0x80;

// Unpacks the byte-encoded stream: 0x80 0 is a literal 0x80, 0x80 n v is n + 1 copies of
// v, any other byte stands for itself. A run may continue from one row into the next.
class RowSource {
 public:
  RowSource(ByteReader& reader, bool encoded) : reader_(reader), encoded_(encoded) {}

  void next(std::vector<std::uint8_t>& row) {
    if (!encoded_) {
      const auto data = reader_.take(row.size());
      std::copy(data.begin(), data.end(), row.begin());
      return;
    }
    for (auto& byte : row) {
      // A new code is read only once the previous run is used up. The bytes 0x80 0x02 0x41 give
      // three times 0x41, and what does not fit in this row stays in pending_ for the next call.
      if (pending_ == 0) {
        const std::uint8_t code = reader_.u8();
        value_ = code;
        pending_ = 1;
        if (code == kRunEscape) {
          const std::uint8_t count = reader_.u8();
          if (count != 0) {
            // Reaches 256 for a count of 255, more than a byte can hold.
            pending_ = count + 1;
            value_ = reader_.u8();
          }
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

DecodeResult DecodeSunRaster(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("Sun raster", [&] {
    ByteReader reader(bytes);
    if (bytes.size() < 4 || reader.u32be() != kMagic) Fail("not a Sun raster file: the signature is missing");
    const std::uint32_t width = reader.u32be();
    const std::uint32_t height = reader.u32be();
    const std::uint32_t depth = reader.u32be();
    reader.skip(4);  // the data length, which old files leave 0
    const std::uint32_t type = reader.u32be();
    const std::uint32_t mapType = reader.u32be();
    const std::uint32_t mapLength = reader.u32be();

    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
      Fail("the file uses " + std::to_string(depth) + " bits per pixel, which is not supported");
    if (type != kTypeOld && type != kTypeStandard && type != kTypeByteEncoded && type != kTypeRgb)
      Fail("the file uses an unsupported storage type (" + std::to_string(type) + ")");
    if (mapType != kMapNone && mapType != kMapRgb && mapType != kMapRaw)
      Fail("the file has an unknown colour map type (" + std::to_string(mapType) + ")");
    if (mapType == kMapRgb && mapLength % 3 != 0)
      Fail("the file's colour map length is not a multiple of 3");
    CheckImageSize(width, height);
    // Taken even when its colours are not used, because the pixels start after it.
    const auto map = reader.take(mapLength);

    // Rows are padded to a multiple of 16 bits.
    const std::uint64_t rowBytes = (std::uint64_t{width} * depth + 15) / 16 * 2;
    // Includes the padding: 3 pixels of 24 bits fill 9 bytes, so rowBytes is 10.
    const std::uint64_t totalBytes = rowBytes * height;
    const bool encoded = type == kTypeByteEncoded;
    // A run of three bytes gives at most 256 bytes.
    const std::uint64_t leastData = encoded ? (totalBytes + 255) / 256 : totalBytes;
    if (reader.remaining() < leastData) reader.FailTruncated();

    Raster image = NewRaster(width, height, depth <= 8 ? static_cast<int>(depth) : 24);
    if (depth <= 8) {
      if (mapType == kMapRgb && mapLength > 0) {
        const std::size_t entries = mapLength / 3;
        // Map entries beyond the palette size are ignored.
        const std::size_t used = std::min(entries, image.palette.size());
        // The map holds all reds, then all greens, then all blues, while the initialiser starts
        // with blue. With 2 entries, colour 0 comes from bytes 4, 2 and 0.
        for (std::size_t i = 0; i < used; ++i) image.palette[i] = {map[2 * entries + i], map[entries + i], map[i], 0};
      } else if (depth == 1) {
        image.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
      } else {
        image.palette = GreyPalette(8);
      }
    }

    const bool rgbOrder = type == kTypeRgb;
    RowSource source(reader, encoded);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (std::int32_t y = 0; y < image.height; ++y) {
      source.next(row);
      if (depth <= 8) {
        // Leaves out the row padding: 3 pixels of 8 bits copy 3 of the 4 bytes read.
        std::memcpy(image.row(y), row.data(), static_cast<std::size_t>((std::uint64_t{width} * depth + 7) / 8));
        continue;
      }
      const std::size_t step = depth / 8;
      // In 32-bit pixels the first byte is not a colour and is skipped; step still moves by 4.
      const std::uint8_t* p = row.data() + (depth == 32 ? 1 : 0);
      for (std::int32_t x = 0; x < image.width; ++x, p += step) {
        if (rgbOrder) SetPixelColour(image, x, y, p[0], p[1], p[2]);
        else SetPixelColour(image, x, y, p[2], p[1], p[0]);
      }
    }
    // At 1 bit per pixel the last copied byte can carry file bits beyond the image width.
    ClearRowPadding(image);
    return image;
  });
}

}  // namespace pelorin::imaging
