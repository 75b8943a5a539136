/*
 * Checks drawn combs by measuring their pixels column by column. Each parameterised shape is drawn
 * twice, with its teeth and with a tooth height of 0, and the difference between the two black
 * runs of a column is the tooth's rise there. The line's moves, the tooth starts and the total of
 * black pixels are then compared with the shape's numbers. A second test draws one comb open and
 * closed and examines the pixels that only the closed one has.
 */
#include "formgen/comb.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelorin::formgen {
namespace {

// What a column of a drawn comb shows, measured from the pixels alone: the line's
// rows are the lowest black run of the column, the tooth the black run right above.
struct ColumnProfile {
  std::int32_t lineTop = -1;
  std::int32_t lineRows = 0;
  std::int32_t rise = 0;
};

ColumnProfile Profile(const BitPage& page, std::int32_t x) {
  ColumnProfile profile;
  std::int32_t y = page.height() - 1;
  while (y >= 0 && !page.Get(x, y)) --y;
  if (y < 0) return profile;
  const std::int32_t bottom = y;
  std::int32_t top = y;
  while (top >= 0 && page.Get(x, top)) --top;
  // The loop has stopped one row above the run: black rows 40 and 41 give bottom 41 and top 39, so
  // lineTop 40 and lineRows 2. A tooth joined to the line falls into the same run, so rows 20 to
  // 41 give lineRows 22.
  profile.lineTop = top + 1;
  profile.lineRows = bottom - top;
  return profile;
}

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores.
struct CombCase {
  const char* name;
  CombShape shape;
};

class CombGeometry : public ::testing::TestWithParam<CombCase> {};

TEST_P(CombGeometry, TeethStandAtThePitchAndRiseTheirHeight) {
  const CombShape shape = GetParam().shape;
  BitPage page(CombRight(shape) + 20, shape.baseRow + 60);
  BitPage line(page.width(), page.height());
  DrawComb(page, shape);
  // The same comb without teeth tells the line's rows in every column.
  CombShape flat = shape;
  flat.toothHeight = 0;
  DrawComb(line, flat);

  std::vector<std::int32_t> starts;
  std::int32_t steps = 0;
  std::int32_t previousRise = 0;
  for (std::int32_t x = shape.left; x <= CombRight(shape); ++x) {
    const ColumnProfile bare = Profile(line, x);
    ASSERT_EQ(bare.lineRows, shape.lineThickness) << "column " << x;
    if (x > shape.left) {
      const std::int32_t move = bare.lineTop - Profile(line, x - 1).lineTop;
      ASSERT_TRUE(move == 0 || move == (shape.skewStep > 0 ? 1 : -1)) << "column " << x;
      steps += move != 0 ? 1 : 0;
    }
    const ColumnProfile full = Profile(page, x);
    const std::int32_t rise = full.lineRows - shape.lineThickness;
    if (rise > 0) {
      EXPECT_EQ(rise, shape.toothHeight) << "column " << x;
      // Only the first column of a tooth follows a column without rise, so a tooth several columns
      // wide is recorded once.
      if (previousRise == 0) starts.push_back(x);
    }
    previousRise = rise;
  }
  const std::int32_t width = CombRight(shape) - shape.left + 1;
  // The first column cannot count as a move, hence width - 1: 88 columns with a step of 7 move 87
  // / 7 = 12 times.
  EXPECT_EQ(steps, shape.skewStep == 0 ? 0 : (width - 1) / std::abs(shape.skewStep));
  ASSERT_EQ(starts.size(), static_cast<std::size_t>(shape.boxCount + 1));
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], shape.left + static_cast<std::int32_t>(i) * shape.pitch);
  EXPECT_FALSE(page.Get(shape.left - 1, shape.baseRow)) << "nothing left of the first tooth";
  EXPECT_FALSE(page.Get(CombRight(shape) + 1, shape.baseRow + LineOffset(shape, CombRight(shape)))) << "nothing right of the last tooth";
  EXPECT_EQ(page.CountBlack(), line.CountBlack() + static_cast<std::int64_t>(shape.boxCount + 1) * shape.toothWidth * shape.toothHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Combs, CombGeometry,
    ::testing::Values(CombCase{"level", {10, 40, 12, 30, 20, 2, 2, 0}},
                      CombCase{"skewed_down_every_7_columns", {13, 40, 5, 17, 11, 3, 2, 7}},
                      CombCase{"skewed_up_every_100_columns", {5, 50, 8, 45, 14, 1, 1, -100}},
                      CombCase{"thick_line_and_wide_teeth", {3, 40, 4, 60, 25, 6, 7, 0}},
                      CombCase{"tooth_steps_inside_a_tooth", {0, 40, 3, 20, 12, 4, 3, 2}}),
    [](const ::testing::TestParamInfo<CombCase>& info) { return info.param.name; });

TEST(ClosedComb, IsTheOpenCombWithALidOnItsTeeth) {
  CombShape shape{.left = 10, .baseRow = 60, .boxCount = 5, .pitch = 30, .toothHeight = 20, .toothWidth = 2,
                  .lineThickness = 3, .skewStep = 40};
  BitPage open(200, 100);
  DrawComb(open, shape);
  shape.closed = true;
  BitPage closed(200, 100);
  DrawComb(closed, shape);
  BitPage lid = closed;
  lid.Subtract(open);
  EXPECT_EQ(lid.CountBlack(), static_cast<std::int64_t>(CombRight(shape) - shape.left + 1) * shape.lineThickness);
  for (std::int32_t x = shape.left; x <= CombRight(shape); ++x) {
    // Where the line's offset is 0 the teeth begin at row 60 - 20 = 40, so the lid fills rows 37
    // to 39.
    const std::int32_t teethTop = shape.baseRow + LineOffset(shape, x) - shape.toothHeight;
    for (std::int32_t y = teethTop - shape.lineThickness; y < teethTop; ++y) ASSERT_TRUE(lid.Get(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace pelorin::formgen
