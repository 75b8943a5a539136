#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pipeline/bit_count_table.h"
#include "rakes/detect_rakes.h"
#include "rakes/remove_rakes.h"

namespace pelorin {
namespace {

constexpr double kFilledShare = 0.4;

// Black pixels of `row` in columns first .. end - 1 (first < end): a table lookup per
// byte, with the two end bytes masked, instead of a test per pixel.
std::int64_t BlackInRow(const std::uint8_t* row, std::int32_t first, std::int32_t end) {
  const std::int32_t last = end - 1;
  const std::int32_t firstByte = first / 8;
  const std::int32_t lastByte = last / 8;
  const auto fromFirst = static_cast<std::uint8_t>(0xFFu >> (first % 8));
  const auto toLast = static_cast<std::uint8_t>(0xFFu << (7 - last % 8));
  if (firstByte == lastByte) return BitCountTable[row[firstByte] & fromFirst & toLast];
  std::int64_t black = BitCountTable[row[firstByte] & fromFirst] + BitCountTable[row[lastByte] & toLast];
  for (std::int32_t k = firstByte + 1; k < lastByte; ++k) black += BitCountTable[row[k]];
  return black;
}

// Whether the rectangle between tooth a and tooth b, from the line's upper-edge row
// up as many rows as the lower tooth (or the row number, if smaller), is mostly black.
// Its columns run from a's last column to the column before b.
bool GapIsFilled(const WorkImage& image, std::int32_t lineRow, const ToothSpan& a, const ToothSpan& b) {
  const std::int32_t rows = std::min({a.height, b.height, lineRow});
  const std::int32_t columns = b.start - a.end;
  const std::int64_t total = static_cast<std::int64_t>(columns) * rows;
  if (total <= 0) return false;
  std::int64_t black = 0;
  for (std::int32_t row = lineRow; row > lineRow - rows; --row) {
    black += BlackInRow(image.pixels + static_cast<std::ptrdiff_t>(row) * image.stride, a.end, b.start);
  }
  return static_cast<double>(black) / static_cast<double>(total) > kFilledShare;
}

bool IsFilled(const WorkImage& image, const RakeRecord& rake) {
  std::int32_t filledGaps = 0;
  for (std::int32_t gap = 0; gap + 1 < rake.toothCount; ++gap) {
    if (GapIsFilled(image, rake.line->y0, rake.teeth[gap], rake.teeth[gap + 1])) ++filledGaps;
  }
  return static_cast<double>(filledGaps) / static_cast<double>(rake.toothCount - 1) > kFilledShare;
}

}  // namespace

std::int32_t DropFilledRakes(const WorkImage& image) {
  RemoveRakesWhere([&image](const RakeRecord& rake) { return IsFilled(image, rake); });
  return 0;
}

}  // namespace pelorin
