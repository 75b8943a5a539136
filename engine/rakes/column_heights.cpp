#include "rakes/column_heights.h"

namespace pelorin {
namespace {

constexpr std::int32_t kGapWalkSteps = 5;

std::int32_t ColumnHeight(const WorkImage& image, std::int32_t column, std::int32_t baseRow) {
  const auto mask = static_cast<std::uint8_t>(0x80u >> (column % 8));
  const std::uint8_t* byte = image.pixels + static_cast<std::ptrdiff_t>(baseRow) * image.stride + column / 8;
  std::int32_t row = baseRow;
  for (std::int32_t steps = 0; (*byte & mask) == 0 && row > 0 && steps < kGapWalkSteps; ++steps) {
    byte -= image.stride;
    --row;
  }
  if (row <= 0 || (*byte & mask) == 0) return 0;
  std::int32_t height = 0;
  while (row >= 1 && (*byte & mask) != 0) {
    ++height;
    --row;
    byte -= image.stride;
  }
  return height;
}

}  // namespace

void MeasureColumnHeights(const WorkImage& image, std::int32_t firstColumn, std::int32_t columnCount,
                          std::int32_t baseRow, double tanA, std::int32_t* heights) {
  for (std::int32_t b = 0; b < columnCount; ++b) {
    const std::int32_t column = firstColumn + b;
    if (column >= image.width) {
      heights[b] = 0;
      continue;
    }
    const auto offset = static_cast<std::int32_t>(static_cast<double>(b) * tanA);
    std::int32_t row = baseRow + offset;
    if (row >= image.height) row = image.height - 1;
    if (row < 1) row = 1;
    const std::int32_t height = ColumnHeight(image, column, row);
    heights[b] = height > kLowestToothRows ? height : 0;
  }
}

}  // namespace pelorin
