#include "erase/erase_tooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "memory/engine_memory.h"
#include "support/image_compare.h"
#include "support/line_detection_stand_in.h"
#include "support/stage_fixture.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

using test::Rect;

// A rake with y0 99, angle 0, a line of thickness 4 (rows 100-103) from x0 40, and a
// tooth over columns 140-142 of height 20: rows 105 up to 75 and columns 138 to 144
// are visited.
struct ToothSetup {
  std::int32_t y0 = 99;
  double angleDegrees = 0.0;
  std::int32_t lineX0 = 40;
  ToothSpan tooth{140, 142, 20, 3};
};

class EraseToothTest : public test::EngineStageTest {
 protected:
  // Draws `before` on a fresh page and erases the tooth of `setup` from it.
  void Erase(const std::vector<Rect>& before, const ToothSetup& setup = {}, std::int32_t width = 256,
             std::int32_t height = 160) {
    NewPage(width, height, before);
    LineRecord line{};
    line.x0 = setup.lineX0;
    line.thickness = 4;
    RakeRecord rake{};
    rake.y0 = setup.y0;
    rake.angleDegrees = setup.angleDegrees;
    rake.line = &line;
    EraseTooth(*page_, rake, setup.tooth);
  }
};

struct RunCase {
  const char* name;
  std::vector<Rect> before;
  std::vector<Rect> after;
};

TEST_F(EraseToothTest, ClearsOnlyRunsShortEnoughToBeTheTooth) {
  const RunCase cases[] = {
      {"tooth stroke over rows 80-102", {{140, 80, 142, 102}}, {}},
      {"run 138-143", {{138, 90, 143, 90}}, {}},
      {"run 137-143 keeps the column outside the window", {{137, 90, 143, 90}}, {{137, 90, 137, 90}}},
      {"run 136-143", {{136, 90, 143, 90}}, {{136, 90, 143, 90}}},
      {"run 138-144", {{138, 90, 144, 90}}, {{138, 90, 144, 90}}},
      {"run 143-150", {{143, 90, 150, 90}}, {{143, 90, 150, 90}}},
      {"run 130-139", {{130, 90, 139, 90}}, {{130, 90, 139, 90}}},
      {"stroke crossing the tooth in row 90",
       {{140, 80, 142, 102}, {135, 90, 150, 90}},
       {{135, 90, 150, 90}}},
  };
  for (const RunCase& c : cases) {
    Erase(c.before);
    EXPECT_EQ(DifferencesFrom(c.after), "") << c.name;
  }
}

struct DotCase {
  const char* name;
  ToothSetup setup;
  std::int32_t row;
  std::int32_t x;
  bool cleared;
};

TEST_F(EraseToothTest, VisitsTheRowsAndColumnsOfItsWindow) {
  ToothSetup rising;  // the line's x0 300 columns left of the tooth
  rising.angleDegrees = 1.0;
  rising.lineX0 = 140 - 300;
  ToothSetup falling = rising;
  falling.angleDegrees = -1.0;
  const DotCase cases[] = {
      {"row 74 is above the window", {}, 74, 140, false},
      {"row 75 is its top", {}, 75, 140, true},
      {"row 105 is its base", {}, 105, 140, true},
      {"row 106 is below it", {}, 106, 140, false},
      {"column 137 is left of it", {}, 90, 137, false},
      {"column 138 is its first", {}, 90, 138, true},
      {"column 144 (t + 2) is never cleared", {}, 90, 144, false},
      {"column 145 is right of it", {}, 90, 145, false},
      // dy = trunc(5.2365...) = 5: rows 110 up to 75.
      {"slope +1 degree: row 110 is the base", rising, 110, 140, true},
      {"slope +1 degree: row 111 is below", rising, 111, 140, false},
      {"slope +1 degree: row 75 is the top", rising, 75, 140, true},
      {"slope +1 degree: row 74 is above", rising, 74, 140, false},
      // dy = -5, not -6: rows 100 up to 75.
      {"slope -1 degree: row 100 is the base", falling, 100, 140, true},
      {"slope -1 degree: row 101 is below", falling, 101, 140, false},
      {"slope -1 degree: row 75 is the top", falling, 75, 140, true},
      {"slope -1 degree: row 74 is above", falling, 74, 140, false},
  };
  for (const DotCase& c : cases) {
    Erase({{c.x, c.row, c.x, c.row}}, c.setup);
    EXPECT_EQ(PixelAt(*page_, c.row, c.x), !c.cleared) << c.name;
  }
}

TEST_F(EraseToothTest, ToothAtTheLeftEdgeWalksNoFurtherThanColumnZero) {
  // c0 is 0, the left limit starts at 0 and the right bound is column 9 (t + 7).
  ToothSetup edge;
  edge.tooth = {0, 2, 20, 3};
  Erase({{0, 90, 5, 90}}, edge);
  EXPECT_EQ(DifferencesFrom({{5, 90, 5, 90}}), "") << "run over columns 0-5";
  Erase({{0, 90, 6, 90}}, edge);
  EXPECT_EQ(DifferencesFrom({{0, 90, 6, 90}}), "") << "run over columns 0-6";
}

TEST_F(EraseToothTest, RowsStayInsideThePage) {
  // Base row 108 + 4 + 2 = 114 is clamped to the last row, 111; the 31 rows are
  // counted from there, up to row 81.
  ToothSetup low;
  low.y0 = 108;
  Erase({{140, 70, 140, 111}}, low, 256, 112);
  EXPECT_EQ(DifferencesFrom({{140, 70, 140, 80}}), "") << "base row clamped";

  // Rows 16 up to -14 would be visited: the walk ends with row 1, and row 0 stays.
  ToothSetup high;
  high.y0 = 10;
  Erase({{140, 0, 140, 20}}, high);
  EXPECT_EQ(DifferencesFrom({{140, 0, 140, 0}, {140, 17, 140, 20}}), "") << "top row";

  // The line falls far enough before the tooth that no row is left to visit.
  ToothSetup none;
  none.angleDegrees = -45.0;
  Erase({{140, 0, 142, 159}}, none);
  EXPECT_EQ(DifferencesFrom({{140, 0, 142, 159}}), "") << "row count below 1";
}

TEST_F(EraseToothTest, RightPageEdgeEndsTheWindowAndTheWalks) {
  // A page 60 pixels wide: bits 60-63 of each row are padding, set to 1 here, and the
  // next row begins black. Walks to the right take column 60 as white; columns from 60
  // on are not visited; the right limit starts at 60 - c0 (not 5) once c0 + 5 >= 60.
  struct EdgeCase {
    const char* name;
    ToothSpan tooth;
    Rect run;                 // drawn with the padding of its rows
    std::vector<Rect> after;  // pixels of the page left black, besides the next rows' starts
  };
  const EdgeCase cases[] = {
      {"tooth 58-59 (c0 + 5 >= width) is cleared", {58, 59, 20, 2}, {58, 80, 63, 102}, {}},
      {"tooth 56-59 (t + 2 >= width) is cleared", {56, 59, 20, 4}, {56, 80, 63, 102}, {}},
      // Right bound 56 + 6 = 62: the run ends at the edge, later than column 59.
      {"run 56-59 beside tooth 58 stays", {58, 58, 20, 1}, {56, 90, 63, 90}, {{56, 90, 59, 90}}},
  };
  for (const EdgeCase& c : cases) {
    ToothSetup edge;
    edge.tooth = c.tooth;
    edge.lineX0 = 0;
    Erase({c.run, {0, c.run.y0 + 1, 7, c.run.y1 + 1}}, edge, 60, 160);
    std::vector<Rect> after = c.after;
    after.push_back({0, c.run.y0 + 1, 7, c.run.y1 + 1});
    EXPECT_EQ(DifferencesFrom(after), "") << c.name;
    for (std::int32_t row = c.run.y0; row <= c.run.y1; ++row) {
      EXPECT_EQ(page_->pixels[row * page_->stride + 7] & 0x0F, 0x0F) << c.name << ": padding of row " << row;
    }
  }
}

// The rule as written, column by column with both walks pixel by pixel, on the row
// bits of a page `width` wide; rows given by the caller.
void ModelEraseTooth(std::vector<std::vector<bool>>& rows, std::int32_t width, std::int32_t s, std::int32_t t,
                     std::int32_t top, std::int32_t base) {
  const std::int32_t c0 = std::max(s - 2, 0);
  std::int32_t leftLimit = std::min(c0, 5);
  std::int32_t rightLimit = (c0 + 5 < width ? 5 : width - c0) + (t - s + 2);
  for (std::int32_t x = c0; x <= t + 2 && x < width; ++x, ++leftLimit, --rightLimit) {
    for (std::int32_t r = base; r >= top; --r) {
      std::vector<bool>& row = rows[r];
      if (!row[x]) continue;
      std::int32_t u = 0;
      while (u < leftLimit && row[x - u - 1]) ++u;
      if (u < leftLimit) ++u;  // the step that landed on white
      std::int32_t w = 0;
      while (w < rightLimit && x + w + 1 < width && row[x + w + 1]) ++w;
      if (w < rightLimit) ++w;
      if (u <= 2 && rightLimit - w >= 3) row[x] = false;
    }
  }
}

// Random rows around teeth of every width, at both page edges and in between, against
// the model: the erasure takes the window row by row without walking, and must clear
// exactly the pixels that the walks clear.
TEST(EraseToothModelTest, MatchesTheWalksOnRandomRows) {
  std::mt19937 random(1103);
  for (std::int32_t trial = 0; trial < 2000; ++trial) {
    const std::int32_t width = 20 + static_cast<std::int32_t>(random() % 60);
    const std::int32_t s = static_cast<std::int32_t>(random() % width);
    const std::int32_t t = std::min(s + static_cast<std::int32_t>(random() % 8), width - 1);
    SCOPED_TRACE(::testing::Message() << "width " << width << " tooth " << s << "-" << t);
    WorkImage* image = test::NewWorkImage(width, 40);
    std::vector<std::vector<bool>> rows(40, std::vector<bool>(width));
    for (std::int32_t r = 0; r < 40; ++r) {
      const unsigned density = random() % 4;  // from sparse rows to nearly black ones
      for (std::int32_t x = 0; x < width; ++x) {
        rows[r][x] = random() % 4 <= density && random() % 4 != 0;
        test::SetPixel(*image, r, x, rows[r][x]);
      }
    }
    // A rake with y0 20, angle 0, thickness 2 and a tooth of height 10: base row 24,
    // rows 24 up to 6.
    LineRecord line{};
    line.x0 = 0;
    line.thickness = 2;
    RakeRecord rake{};
    rake.y0 = 20;
    rake.line = &line;
    EraseTooth(*image, rake, ToothSpan{s, t, 10, t - s + 1});
    ModelEraseTooth(rows, width, s, t, 6, 24);
    bool same = true;
    for (std::int32_t r = 0; r < 40; ++r)
      for (std::int32_t x = 0; x < width; ++x) same &= PixelAt(*image, r, x) == rows[r][x];
    EXPECT_TRUE(same);
    ReleaseWorkImage(image);
  }
}

}  // namespace
}  // namespace pelorin
