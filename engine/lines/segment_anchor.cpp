#include "lines/segment_anchor.h"

#include <cstddef>

namespace pelorin {
namespace {

constexpr std::int32_t kAnchorRows = 4;

// Counts the bytes of value 255 among `count` bytes starting at `first` and going
// in direction `step` (+1 or -1).
std::int32_t CountSolidBytes(const std::uint8_t* first, std::int32_t count, std::ptrdiff_t step) {
  std::int32_t solid = 0;
  for (std::int32_t k = 0; k < count; ++k, first += step) solid += *first == 0xFF ? 1 : 0;
  return solid;
}

}  // namespace

bool IsSegmentAnchored(const WorkImage& image, std::int32_t rightEndRow, std::int32_t left, std::int32_t right,
                       std::int32_t solidBytes) {
  // Comparing the bytes available with solidBytes first keeps right + solidBytes
  // from overflowing for any value of the setting.
  const std::int32_t bytesRightOfSegment = image.stride - 1 - right;
  const std::int32_t bytesLeftOfSegment = left;
  const std::uint8_t* firstRow = image.pixels + static_cast<std::ptrdiff_t>(rightEndRow) * image.stride;

  if (bytesRightOfSegment >= solidBytes) {
    for (std::int32_t k = 0; k < kAnchorRows; ++k) {
      const std::uint8_t* start = firstRow + static_cast<std::ptrdiff_t>(k) * image.stride + right + 1;
      if (CountSolidBytes(start, solidBytes, 1) >= solidBytes) return true;
    }
  }
  if (bytesLeftOfSegment >= solidBytes) {
    for (std::int32_t k = 0; k < kAnchorRows; ++k) {
      const std::uint8_t* start = firstRow + static_cast<std::ptrdiff_t>(k) * image.stride + left - 1;
      if (CountSolidBytes(start, solidBytes, -1) >= solidBytes) return true;
    }
  }
  return false;
}

}  // namespace pelorin
