#include "erase/erase_tooth.h"

#include <algorithm>
#include <cstddef>

#include "rakes/rake_angle.h"

namespace pelorin {
namespace {

constexpr std::int32_t kWindowMargin = 2;
constexpr std::int32_t kWalkReach = 5;
constexpr std::int32_t kRowsBelowLine = 2;
constexpr std::int32_t kExtraRows = 7;
constexpr std::int32_t kLongestLeftRun = 2;
constexpr std::int32_t kRightClearance = 3;

bool Black(const std::uint8_t* row, std::int32_t x) { return (row[x / 8] & (0x80u >> (x % 8))) != 0; }

// Clears pixels first .. end - 1 of `row` a byte at a time.
void ClearPixels(std::uint8_t* row, std::int32_t first, std::int32_t end) {
  if (first >= end) return;
  const std::int32_t firstByte = first / 8;
  const std::int32_t lastByte = (end - 1) / 8;
  const auto fromFirst = static_cast<std::uint8_t>(0xFFu >> (first % 8));
  const auto toLast = static_cast<std::uint8_t>(0xFFu << (7 - (end - 1) % 8));
  if (firstByte == lastByte) {
    row[firstByte] = static_cast<std::uint8_t>(row[firstByte] & ~(fromFirst & toLast));
    return;
  }
  row[firstByte] = static_cast<std::uint8_t>(row[firstByte] & ~fromFirst);
  for (std::int32_t b = firstByte + 1; b < lastByte; ++b) row[b] = 0;
  row[lastByte] = static_cast<std::uint8_t>(row[lastByte] & ~toLast);
}

// One row of the window, columns firstColumn to lastColumn, as the walks would take
// them left to right; the walks themselves are not needed.
//
// The right walk from x ends three short of its limit exactly when a white pixel, or
// the page's right edge, lies in columns x + 1 to clearBound (the right bound less 3,
// the same for every column), that is when x lies left of the last such pixel; those
// pixels are right of x, so not cleared yet when x is taken.
//
// The left walk from x ends within two steps exactly when its limit is at most 2 or
// pixel x - 1 or x - 2 is white as the row stands then. Where the right test holds, a
// pixel therefore stays black only after two black pixels that stayed black: only a
// black run reaching in from columns firstColumn - 2 and firstColumn - 1 (outside the
// window, with a left limit above 2) keeps its pixels; from its end on, every pixel
// the right test lets go is cleared.
void EraseToothRow(std::uint8_t* row, std::int32_t width, std::int32_t firstColumn, std::int32_t lastColumn,
                   std::int32_t firstLeftLimit, std::int32_t clearBound) {
  std::int32_t lastWhite = clearBound;
  while (lastWhite > firstColumn && lastWhite < width && Black(row, lastWhite)) --lastWhite;
  const std::int32_t end = std::min(lastColumn + 1, lastWhite);  // columns before it pass the right test
  std::int32_t x = firstColumn;
  if (firstLeftLimit > kLongestLeftRun && Black(row, firstColumn - 1) && Black(row, firstColumn - 2)) {
    while (x < end && Black(row, x)) ++x;
  }
  ClearPixels(row, x, end);
}

}  // namespace

void EraseTooth(WorkImage& image, const RakeRecord& rake, const ToothSpan& tooth) {
  const LineRecord& line = *rake.line;
  const std::int32_t s = tooth.start;
  const std::int32_t t = tooth.end;
  const auto dy = static_cast<std::int32_t>(TangentOfDegrees(rake.angleDegrees) * static_cast<double>(s - line.x0));

  const std::int32_t baseRow = std::min(rake.y0 + dy + line.thickness + kRowsBelowLine, image.height - 1);
  const std::int32_t rowCount = tooth.height + dy + line.thickness + kExtraRows;
  if (rowCount <= 0 || baseRow < 1) return;
  const std::int32_t topRow = std::max(baseRow - rowCount + 1, 1);

  const std::int32_t firstColumn = std::max(s - kWindowMargin, 0);
  const std::int32_t lastColumn = std::min(t + kWindowMargin, image.width - 1);
  // The left limit grows and the right one shrinks by one per column, so both walks
  // keep fixed bounds: column firstColumn - min(firstColumn, 5), never left of 0, and
  // column firstColumn + the first right limit. Every test looks along the pixel's own
  // row, so taking the window row by row instead of column by column changes nothing.
  const std::int32_t firstLeftLimit = std::min(firstColumn, kWalkReach);
  const std::int32_t firstRightLimit =
      (firstColumn + kWalkReach < image.width ? kWalkReach : image.width - firstColumn) + (t - s + 2);
  const std::int32_t clearBound = firstColumn + firstRightLimit - kRightClearance;
  for (std::int32_t r = baseRow; r >= topRow; --r) {
    EraseToothRow(image.pixels + static_cast<std::ptrdiff_t>(r) * image.stride, image.width, firstColumn, lastColumn,
                  firstLeftLimit, clearBound);
  }
}

}  // namespace pelorin
