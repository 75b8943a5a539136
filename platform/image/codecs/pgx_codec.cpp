/*
 * Decodes a PGX file, a short text header followed by raw samples, into an 8-bit grey image.
 * DecodePgx moves one ByteReader through the header fields in their fixed order, checks depth and
 * size, then takes the sample block and maps each sample to a byte.
 */
#include "image/codecs/pgx_codec.h"

#include <algorithm>
#include <string>

#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"
#include "image/raster_access.h"

namespace pelorin::imaging {
namespace {

constexpr int kMaxDepth = 16;

void SkipBlanks(ByteReader& reader) {
  while (!reader.atEnd() && (reader.peek() == ' ' || reader.peek() == '\t')) reader.skip(1);
}

std::uint32_t ReadNumber(ByteReader& reader, const char* what) {
  SkipBlanks(reader);
  // At least one digit is required, so a missing field is an error and not a zero.
  if (reader.peek() < '0' || reader.peek() > '9') Fail(std::string("the file's ") + what + " is not a number");
  std::uint64_t value = 0;
  while (!reader.atEnd() && reader.peek() >= '0' && reader.peek() <= '9') {
    value = value * 10 + (reader.u8() - '0');
    // Tested after each digit, so the value is below 2^31 before the next multiplication and
    // cannot overflow 64 bits.
    if (value > 0x7FFFFFFF) Fail(std::string("the file's ") + what + " is too large");
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

DecodeResult DecodePgx(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("PGX", [&] {
    ByteReader reader(bytes);
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != 'G') Fail("not a PGX file: it does not begin with \"PG\"");
    reader.skip(2);
    SkipBlanks(reader);
    const auto order = reader.take(2);
    const bool bigEndian = order[0] == 'M' && order[1] == 'L';
    if (!bigEndian && !(order[0] == 'L' && order[1] == 'M'))
      Fail("the file's byte order is neither ML nor LM");
    SkipBlanks(reader);
    bool isSigned = false;
    // The sign is optional, and samples without one are unsigned.
    if (reader.peek() == '+' || reader.peek() == '-') isSigned = reader.u8() == '-';
    const std::uint32_t depth = ReadNumber(reader, "bit depth");
    const std::uint32_t width = ReadNumber(reader, "width");
    const std::uint32_t height = ReadNumber(reader, "height");
    // Comes before the shifts by depth and depth - 1 below, which a depth of 0 would make invalid.
    if (depth < 1 || depth > kMaxDepth)
      Fail("the file uses " + std::to_string(depth) + " bits per sample; 1 to 16 are supported");
    SkipBlanks(reader);
    const std::uint8_t end = reader.u8();
    // Accepts a line feed, or a carriage return with a line feed after it. Exactly one line break
    // is consumed, as the next byte is already a sample.
    if (end == '\r' && !reader.atEnd() && reader.peek() == '\n') reader.skip(1);
    else if (end != '\n') Fail("the file's header does not end with a line break");
    CheckImageSize(width, height);

    const int sampleBytes = depth > 8 ? 2 : 1;
    const auto data = reader.take(std::uint64_t{width} * height * sampleBytes);
    Raster image = NewRaster(width, height, 8);
    image.palette = GreyPalette(8);
    const std::int64_t maximum = (std::int64_t{1} << depth) - 1;
    // Moves signed samples to start at 0. At 12 bits the offset is 2048 and the maximum 4095, so
    // -2048 becomes 0 and 2047 becomes 4095, which scales to 255.
    const std::int64_t offset = isSigned ? std::int64_t{1} << (depth - 1) : 0;
    const std::uint8_t* p = data.data();
    for (std::int32_t y = 0; y < image.height; ++y) {
      for (std::int32_t x = 0; x < image.width; ++x, p += sampleBytes) {
        std::int64_t value;
        if (sampleBytes == 1) {
          value = isSigned ? static_cast<std::int8_t>(p[0]) : p[0];
        } else {
          const auto raw = static_cast<std::uint16_t>(bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
          value = isSigned ? static_cast<std::int16_t>(raw) : raw;
        }
        // A sample's bytes can hold more than the declared depth allows: an unsigned 5000 in a
        // 12-bit file is cut to 4095.
        value = std::clamp<std::int64_t>(value + offset, 0, maximum);
        SetPixelIndex(image, x, y, ScaleToByte(static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(maximum)));
      }
    }
    return image;
  });
}

}  // namespace pelorin::imaging
