/*
 * Reads the WBMP header numbers in file order, checks them, and copies the packed rows into a
 * 1-bit raster. A failure at any step goes through Fail inside RunDecoder, which supplies the
 * DecodeResult.
 */
#include "image/codecs/wbmp_codec.h"

#include <cstring>
#include <string>

#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"

namespace pelorin::imaging {
namespace {

// A WBMP multi-byte integer: 7 bits per byte, most significant first, the top bit set
// on every byte but the last. Values beyond 32 bits are refused as malformed.
std::uint64_t ReadMultiByte(ByteReader& reader) {
  std::uint64_t value = 0;
  for (;;) {
    const std::uint8_t byte = reader.u8();
    // The bytes 0x81 0x00 give 1 << 7 | 0 = 128. The limit is tested on every round, so value is
    // below 2^32 before each shift and cannot overflow 64 bits.
    value = value << 7 | (byte & 0x7F);
    if (value > 0xFFFFFFFFu) Fail("the file's header holds a malformed number");
    if ((byte & 0x80) == 0) return value;
  }
}

}  // namespace

DecodeResult DecodeWbmp(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("WBMP", [&] {
    ByteReader reader(bytes);
    const std::uint64_t type = ReadMultiByte(reader);
    if (type != 0) Fail("the file is of type " + std::to_string(type) + "; only type 0 is supported");
    const std::uint8_t fixedHeader = reader.u8();
    if (fixedHeader != 0) Fail("the file's fixed header is not 0, which type 0 requires");
    const std::uint64_t width = ReadMultiByte(reader);
    const std::uint64_t height = ReadMultiByte(reader);
    // The size is checked before the multiplication and the allocation that depend on it.
    CheckImageSize(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height));
    // Rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes, with 6 unused
    // bits.
    const std::uint64_t rowBytes = (width + 7) / 8;
    const auto data = reader.take(rowBytes * height);

    Raster image = NewRaster(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), 1);
    image.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // Rows lie rowBytes apart in the file but may be spaced differently in the raster, so they are
    // copied one at a time.
    for (std::int32_t y = 0; y < image.height; ++y)
      std::memcpy(image.row(y), data.data() + static_cast<std::uint64_t>(y) * rowBytes, static_cast<std::size_t>(rowBytes));
    // The copy brings along whatever the file holds in the unused bits at the end of each row.
    ClearRowPadding(image);
    return image;
  });
}

}  // namespace pelorin::imaging
