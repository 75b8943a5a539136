#include "rakes/column_heights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "support/test_pages.h"

namespace pelorin {
namespace {

// The rule of column_heights.h for one column, pixel by pixel.
std::int32_t ModelHeight(const WorkImage& image, std::int32_t column, std::int32_t row) {
  if (column >= image.width) return 0;
  std::int32_t steps = 0;
  while (!PixelAt(image, row, column) && row > 0 && steps < 5) --row, ++steps;
  if (row <= 0 || !PixelAt(image, row, column)) return 0;
  std::int32_t height = 0;
  for (; row >= 1 && PixelAt(image, row, column); --row) ++height;
  return height > kLowestToothRows ? height : 0;
}

// Random columns of runs and gaps under level, rising and falling slopes, windows that
// start off a byte boundary, run past the page width and reach the top and bottom rows:
// columns taken a byte or eight bytes at a time must measure as they do one by one.
TEST(ColumnHeightsTest, MatchesTheRuleColumnByColumn) {
  std::mt19937 random(4096);
  for (std::int32_t trial = 0; trial < 200; ++trial) {
    const std::int32_t width = 40 + static_cast<std::int32_t>(random() % 200);
    const std::int32_t height = 30 + static_cast<std::int32_t>(random() % 30);
    WorkImage* image = test::NewWorkImage(width, height);
    for (std::int32_t x = 0; x < width; ++x) {
      // Columns of a few long black runs with white gaps between them.
      bool black = random() % 2 == 0;
      for (std::int32_t row = 0; row < height; ++row) {
        if (random() % 9 == 0) black = !black;
        test::SetPixel(*image, row, x, black);
      }
    }
    const std::int32_t firstColumn = static_cast<std::int32_t>(random() % 24);
    const std::int32_t columnCount = static_cast<std::int32_t>(random() % (width + 16 - firstColumn));
    const std::int32_t baseRow = static_cast<std::int32_t>(random() % (height + 6)) - 3;
    const double slopes[] = {0.0, 0.05, -0.05, 0.3, -0.4};
    const double tanA = slopes[random() % 5];
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " first " << firstColumn << " count " << columnCount
                                      << " base " << baseRow << " tan " << tanA);
    std::vector<std::int32_t> heights(static_cast<std::size_t>(columnCount) + 1, -1);
    MeasureColumnHeights(*image, firstColumn, columnCount, baseRow, tanA, heights.data());
    for (std::int32_t b = 0; b < columnCount; ++b) {
      std::int32_t row = baseRow + static_cast<std::int32_t>(static_cast<double>(b) * tanA);
      row = std::max(1, std::min(row, height - 1));
      ASSERT_EQ(heights[b], ModelHeight(*image, firstColumn + b, row)) << "column " << b;
    }
    EXPECT_EQ(heights[columnCount], -1) << "written past the window";
    ReleaseWorkImage(image);
  }
}

}  // namespace
}  // namespace pelorin
