/*
 * Draws combs of teeth on small pages, gives DetectRakes a line list written out by the test, and
 * checks the rake list it leaves in the engine state. Nothing detects lines here, so a case fixes
 * by hand which row and columns are searched. A test calls NewPage, draws the teeth and then runs
 * detection over that page; the rakes come back through TheEngineState(). The last test repeats
 * one run with a later allocation failing each time, until a run ends before the failure is
 * reached.
 */
#include "rakes/detect_rakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "support/comb_pages.h"
#include "support/line_detection_stand_in.h"
#include "support/stage_fixture.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

using test::DrawTeeth;
using test::FillRect;
using test::LineSpec;

class DetectRakesTest : public test::EngineStageTest {
 protected:
  // Installs `lines` as the line list and runs DetectRakes over it.
  RakeRecord* Detect(const std::vector<LineSpec>& lines) {
    DetectRakes(*page_, test::InstallLines(lines));
    return TheEngineState().rakes;
  }

  static std::vector<std::int32_t> Starts(const RakeRecord& rake) {
    std::vector<std::int32_t> starts;
    for (std::int32_t k = 0; k < rake.toothCount; ++k) starts.push_back(rake.teeth[k].start);
    return starts;
  }

  static std::vector<std::int32_t> Every(std::int32_t first, std::int32_t step, std::int32_t count) {
    std::vector<std::int32_t> values;
    for (std::int32_t k = 0; k < count; ++k) values.push_back(first + k * step);
    return values;
  }

};

// The stroke at columns 200-202 also rises above the line, but it ends 8 columns left of the tooth
// predicted at 210, and a match must be less than 5 columns off, so the rake must not gain a
// thirteenth tooth.
TEST_F(DetectRakesTest, WorkedExampleGivesOneRakeOfTwelveTeeth) {
  test::DrawWorkedExample(NewPage(test::kExampleWidth, test::kExampleHeight));
  const RakeRecord* rake = Detect({test::kExampleLine});

  ASSERT_NE(rake, nullptr);
  EXPECT_EQ(rake->next, nullptr);
  EXPECT_EQ(rake->line, TheEngineState().lines);
  EXPECT_EQ(rake->x0, 16);
  EXPECT_EQ(rake->y0, 79);
  EXPECT_EQ(rake->x1, 376);
  EXPECT_EQ(rake->y1, 79);
  EXPECT_EQ(rake->lineThickness, 3);
  EXPECT_EQ(rake->pitch, 30);
  EXPECT_EQ(rake->toothHeight, 20);
  EXPECT_EQ(rake->angleDegrees, 0.0);
  ASSERT_EQ(rake->toothCount, 12);
  for (std::int32_t k = 0; k < 12; ++k) {
    const ToothSpan& tooth = rake->teeth[k];
    EXPECT_EQ(tooth.start, 30 + 30 * k) << k;
    EXPECT_EQ(tooth.end, 31 + 30 * k) << k;
    EXPECT_EQ(tooth.height, 20) << k;
    EXPECT_EQ(tooth.width, 2) << k;
  }

  // Neither filter may drop this rake. Its fullest gap, columns 181-209, holds the tooth column
  // 181 and the stroke's three columns over 20 rows: 80 of 580 pixels, about 14 %, where a filled
  // gap needs more than 40 %.
  DropFilledRakes(*page_);
  DropWeakRakes();
  EXPECT_EQ(TheEngineState().rakes, rake);
}

// Six teeth every 20 columns standing on a line whose upper-edge row is lineRow; each
// tooth's lowest black pixel lies `gap` rows above that row and it rises `rise` rows.
struct ToothShapeCase {
  const char* name;
  std::int32_t lineRow;
  std::int32_t rise;
  std::int32_t gap;
  std::int32_t toothHeight;  // 0: no rake
};

TEST_F(DetectRakesTest, TeethMustRiseElevenRowsWithinFiveRowsOfTheLine) {
  const ToothShapeCase cases[] = {
      {"rise of 11 rows counts", 79, 11, 0, 11},
      {"rise of 10 rows is no tooth", 79, 10, 0, 0},
      {"lowest pixel 5 rows up is found", 79, 20, 5, 20},
      {"lowest pixel 6 rows up is out of reach", 79, 20, 6, 0},
      {"row 0 is never counted", 20, 21, 0, 20},
  };
  for (const ToothShapeCase& c : cases) {
    WorkImage& page = NewPage(200, 120);
    // Gap 5 with rise 20 puts the tooth on rows 55-74 and the expected height stays 20, so white
    // rows below a tooth add nothing to its height. In the row 0 case the tooth covers rows 0-20,
    // 21 rows, and 20 are counted.
    const std::int32_t bottom = c.lineRow - c.gap;
    DrawTeeth(page, 30, 20, 6, 2, bottom - c.rise + 1, bottom);
    FillRect(page, 20, c.lineRow + 1, 150, c.lineRow + 3);
    const RakeRecord* rake = Detect({{16, c.lineRow, 152, c.lineRow, 3, kLineSolid}});
    if (c.toothHeight == 0) {
      EXPECT_EQ(rake, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(rake, nullptr) << c.name;
    EXPECT_EQ(rake->toothHeight, c.toothHeight) << c.name;
    EXPECT_EQ(rake->toothCount, 6) << c.name;
  }
}

TEST_F(DetectRakesTest, BaseRowFollowsTheSlopeFromTheWindowsFirstColumn) {
  // The line falls 20 rows over 361 columns: teeth at the right stand far below the
  // row of the line's left end, out of reach unless the slope is followed.
  WorkImage& page = NewPage(400, 120);
  for (std::int32_t k = 0; k < 12; ++k) {
    for (std::int32_t x = 30 + 30 * k; x <= 31 + 30 * k; ++x) {
      // The integer division takes the bottom row from 61 at column 30 to 79 at column 360. It is
      // worked out for each column because a step can fall inside a tooth: column 90 ends on row
      // 64, column 91 on row 65.
      const std::int32_t bottom = 60 + x * 20 / 361;
      FillRect(page, x, bottom - 14, x, bottom);
    }
  }
  const RakeRecord* rake = Detect({{16, 60, 376, 80, 3, kLineSolid}});

  ASSERT_NE(rake, nullptr);
  EXPECT_EQ(Starts(*rake), Every(30, 30, 12));
  EXPECT_EQ(rake->pitch, 30);
  EXPECT_EQ(rake->toothHeight, 15);
  // The run is the number of columns, 376 - 16 + 1 = 361, not the difference 360; the tolerance of
  // 1e-9 degrees tells the two apart. A line that falls to the right has a positive angle.
  EXPECT_NEAR(rake->angleDegrees, std::atan(20.0 / 361.0) * 180.0 / 3.14159265358979323846, 1e-9);
}

struct PitchCase {
  const char* name;
  std::int32_t pitch;      // of the teeth drawn
  std::int32_t count;      // teeth drawn, the first at column 30
  std::int32_t rakePitch;  // 0: no rake
  std::int32_t rakeTeeth;  // teeth of the rake, every rakePitch from column 30
};

TEST_F(DetectRakesTest, PitchMustLieBetweenTenAndTwoHundred) {
  const PitchCase cases[] = {
      // Pairing each tooth with the one two further on gives pitch 18, which matches
      // every other tooth along the whole line.
      {"pitch 9 gives a rake of every other tooth", 9, 13, 18, 7},
      {"pitch 10", 10, 12, 10, 12},
      {"pitch 20 along the whole line", 20, 20, 20, 20},
      {"pitch 200", 200, 3, 200, 3},
      {"pitch 201", 201, 3, 0, 0},
  };
  for (const PitchCase& c : cases) {
    WorkImage& page = NewPage(480, 120);
    DrawTeeth(page, 30, c.pitch, c.count, 2, 60, 79);
    const std::int32_t lastColumn = 31 + c.pitch * (c.count - 1);
    FillRect(page, 20, 80, lastColumn + 10, 82);
    const RakeRecord* rake = Detect({{16, 79, lastColumn + 14, 79, 3, kLineSolid}});
    // With pitch 201 the three teeth lie 201 or 402 columns apart, both above 200, so no pair can
    // propose a pitch.
    if (c.rakePitch == 0) {
      EXPECT_EQ(rake, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(rake, nullptr) << c.name;
    EXPECT_EQ(rake->pitch, c.rakePitch) << c.name;
    EXPECT_EQ(Starts(*rake), Every(30, c.rakePitch, c.rakeTeeth)) << c.name;
  }
}

TEST_F(DetectRakesTest, ScoreMustExceedSeventyFive) {
  struct ScoreCase {
    const char* name;
    std::vector<std::int32_t> toothColumns;
    std::int32_t rakeTeeth;  // 0: no rake
  };
  // 3 of the 4 intervals of pitch 20 up to the last tooth are matched: 75.
  const std::vector<std::int32_t> seventyFive = {30, 50, 70, 90, 120};
  // Pitch 20 over 21 intervals with 16 matched: 76; no other pair does better.
  std::vector<std::int32_t> seventySix;
  for (std::int32_t position = 0; position < 22; ++position) {
    // Leaves out positions 10 and 16 to 19, so 17 of 22 teeth remain. The first tooth is the
    // origin, the other 16 are matches, and 16 * 100 / 21 is 76 in whole numbers.
    if (position != 10 && (position < 16 || position > 19)) seventySix.push_back(30 + 20 * position);
  }
  const ScoreCase cases[] = {{"score 75", seventyFive, 0}, {"score 76", seventySix, 17}};
  for (const ScoreCase& c : cases) {
    WorkImage& page = NewPage(520, 120);
    for (std::int32_t column : c.toothColumns) FillRect(page, column, 60, column + 1, 79);
    const RakeRecord* rake = Detect({{16, 79, c.toothColumns.back() + 14, 79, 3, kLineSolid}});
    if (c.rakeTeeth == 0) {
      EXPECT_EQ(rake, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(rake, nullptr) << c.name;
    EXPECT_EQ(rake->pitch, 20) << c.name;
    EXPECT_EQ(rake->toothCount, c.rakeTeeth) << c.name;
  }
}

// The middle line has no teeth above it and must leave no empty record, so the second rake points
// to the third line.
TEST_F(DetectRakesTest, RakesFollowTheOrderOfTheirLines) {
  WorkImage& page = NewPage(400, 200);
  DrawTeeth(page, 30, 30, 6, 2, 20, 39);
  DrawTeeth(page, 30, 25, 6, 2, 150, 169);
  const RakeRecord* rakes =
      Detect({{16, 39, 200, 39, 3, kLineSolid}, {16, 99, 200, 99, 3, kLineSolid}, {16, 169, 200, 169, 3, kLineSolid}});
  const LineRecord* lines = TheEngineState().lines;

  ASSERT_NE(rakes, nullptr);
  ASSERT_NE(rakes->next, nullptr);
  EXPECT_EQ(rakes->next->next, nullptr);
  EXPECT_EQ(rakes->line, lines);
  EXPECT_EQ(rakes->pitch, 30);
  EXPECT_EQ(rakes->next->line, lines->next->next);
  EXPECT_EQ(rakes->next->pitch, 25);
}

TEST_F(DetectRakesTest, SecondRunLeavesOnlyItsOwnRakes) {
  test::DrawWorkedExample(NewPage(test::kExampleWidth, test::kExampleHeight));
  ASSERT_NE(Detect({test::kExampleLine}), nullptr);

  WorkImage& second = NewPage(300, 120);
  DrawTeeth(second, 40, 20, 8, 3, 40, 59);
  const RakeRecord* rakes = Detect({{32, 59, 200, 59, 2, kLineSolid}});

  ASSERT_NE(rakes, nullptr);
  EXPECT_EQ(rakes->next, nullptr);
  EXPECT_EQ(rakes->pitch, 20);
  EXPECT_EQ(Starts(*rakes), Every(40, 20, 8));

  // An empty line list must still clear the result; otherwise the rakes of the run before would
  // stay in the engine state.
  Detect({});
  EXPECT_EQ(TheEngineState().rakes, nullptr);
}

TEST_F(DetectRakesTest, MemoryShortAtAnyAllocationSkipsOnlyTheLineItStruck) {
  WorkImage& page = NewPage(400, 200);
  DrawTeeth(page, 30, 30, 6, 2, 20, 39);
  DrawTeeth(page, 30, 25, 6, 2, 150, 169);
  FillRect(page, 50, 80, 53, 99);  // one tooth: a line that holds teeth but no rake
  LineRecord* lines = test::InstallLines(
      {{16, 39, 200, 39, 3, kLineSolid}, {16, 99, 200, 99, 3, kLineSolid}, {16, 169, 200, 169, 3, kLineSolid}});
  DetectRakes(page, lines);
  std::vector<std::vector<std::int32_t>> fullRun;
  for (const RakeRecord* rake = TheEngineState().rakes; rake != nullptr; rake = rake->next)
    fullRun.push_back(Starts(*rake));
  ASSERT_EQ(fullRun.size(), 2u);
  // fullRun keeps copies of the tooth starts, so the records can go. The pointer is cleared too,
  // or the next DetectRakes would find a list that has been released.
  ReleaseRakeList(TheEngineState().rakes);
  TheEngineState().rakes = nullptr;

  bool someRakeLost = false;
  // A run that makes n allocation attempts is struck for failing = 1 to n; at n + 1 it finishes
  // undisturbed and ends the loop, so the test needs no fixed count.
  for (long failing = 1;; ++failing) {
    const long liveBefore = testing::LiveAllocationCount();
    const long attemptsBefore = testing::AllocationCount();
    testing::FailAllocationAfter(failing);
    DetectRakes(page, lines);
    testing::FailAllocationAfter(0);
    const bool struck = testing::AllocationCount() - attemptsBefore >= failing;

    std::size_t found = 0;
    int previousIndex = -1;
    for (const RakeRecord* rake = TheEngineState().rakes; rake != nullptr; rake = rake->next, ++found) {
      ASSERT_TRUE(rake->line == lines || rake->line == lines->next->next) << failing;
      // Index into fullRun: the first line gives 0 and the third gives 1. Requiring it to rise
      // from -1 rejects a rake listed twice as well as two rakes in the wrong order.
      const int index = rake->line == lines ? 0 : 1;
      ASSERT_GT(index, previousIndex) << failing;
      previousIndex = index;
      // A rake whose tooth array could not be allocated must not be in the list, since readers
      // such as Starts follow teeth without a null check.
      ASSERT_NE(rake->teeth, nullptr) << failing;
      EXPECT_EQ(Starts(*rake), fullRun[static_cast<std::size_t>(index)]) << failing;
    }
    // Gathered over the whole loop because a failure need not cost a rake, for example when it
    // strikes the middle line, which has none to lose.
    someRakeLost = someRakeLost || found < fullRun.size();
    ReleaseRakeList(TheEngineState().rakes);
    TheEngineState().rakes = nullptr;
    EXPECT_EQ(testing::LiveAllocationCount(), liveBefore) << "allocation " << failing;
    if (!struck) {
      EXPECT_EQ(found, fullRun.size());
      break;
    }
  }
  EXPECT_TRUE(someRakeLost);
}

}  // namespace
}  // namespace pelorin
