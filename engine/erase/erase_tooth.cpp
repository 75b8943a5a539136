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

// Steps to the left from x until one lands on white, at most `limit` of them.
// Callers keep x - limit >= 0.
std::int32_t LeftSteps(const std::uint8_t* row, std::int32_t x, std::int32_t limit) {
  std::int32_t steps = 0;
  while (steps < limit) {
    ++steps;
    if (!Black(row, x - steps)) break;
  }
  return steps;
}

// Steps to the right from x until one lands on white, at most `limit` of them; a
// step at or beyond the page width lands on white.
std::int32_t RightSteps(const std::uint8_t* row, std::int32_t x, std::int32_t limit, std::int32_t width) {
  std::int32_t steps = 0;
  while (steps < limit) {
    ++steps;
    const std::int32_t next = x + steps;
    if (next >= width || !Black(row, next)) break;
  }
  return steps;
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
  // column firstColumn + the first right limit.
  std::int32_t leftLimit = std::min(firstColumn, kWalkReach);
  std::int32_t rightLimit =
      (firstColumn + kWalkReach < image.width ? kWalkReach : image.width - firstColumn) + (t - s + 2);
  for (std::int32_t x = firstColumn; x <= lastColumn; ++x, ++leftLimit, --rightLimit) {
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    for (std::int32_t r = baseRow; r >= topRow; --r) {
      std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(r) * image.stride;
      if ((row[x / 8] & mask) == 0) continue;
      const std::int32_t left = LeftSteps(row, x, leftLimit);
      const std::int32_t right = RightSteps(row, x, rightLimit, image.width);
      if (left <= kLongestLeftRun && rightLimit - right >= kRightClearance) {
        row[x / 8] = static_cast<std::uint8_t>(row[x / 8] & ~mask);
      }
    }
  }
}

}  // namespace pelorin
