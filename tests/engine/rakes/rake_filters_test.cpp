/*
 * Builds rake records by hand and checks which of them DropFilledRakes and DropWeakRakes take out
 * of the list in the engine state. AddRake ties a line, a rake and its teeth together there, while
 * the page holds just the black pixels a case puts on it, so the black share of a gap is exact.
 * The table cases call ClearEngineState first, so an empty list afterwards means that the one rake
 * added was dropped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "rakes/detect_rakes.h"
#include "support/line_detection_stand_in.h"
#include "support/stage_fixture.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

struct ToothShape {
  std::int32_t start;
  std::int32_t height;
};

class RakeFiltersTest : public test::EngineStageTest {
 protected:
  // Appends a rake of two-column teeth standing on a new line whose upper-edge row
  // is lineRow, and returns it.
  RakeRecord* AddRake(std::int32_t lineRow, const std::vector<ToothShape>& teeth) {
    EngineState& state = TheEngineState();
    LineRecord* line = test::NewLine({16, lineRow, 400, lineRow, 3, kLineSolid});
    // Lines are pushed to the front while rakes are appended, so the two lists run in opposite
    // orders; a rake's line is found through rake->line, not by position.
    line->next = state.lines;
    state.lines = line;
    auto* rake = EngineNew<RakeRecord>();
    // A test that needs the pitch, the angle or another field not assigned here must set it
    // itself.
    rake->y0 = lineRow;
    rake->line = line;
    rake->toothCount = static_cast<std::int32_t>(teeth.size());
    rake->teeth = EngineNewArray<ToothSpan>(teeth.size());
    for (std::size_t k = 0; k < teeth.size(); ++k) {
      rake->teeth[k] = {teeth[k].start, teeth[k].start + 1, teeth[k].height, 2};
    }
    RakeRecord** link = &state.rakes;
    while (*link != nullptr) link = &(*link)->next;
    *link = rake;
    return rake;
  }

};

// Blackens the first `count` pixels, row by row from the top, of columns x0..x1 and
// rows y0..y1.
void FillPixels(WorkImage& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                std::int32_t count) {
  // count falls with each pixel, so 77 over 19 columns blackens four full rows and one pixel of
  // the fifth. A count above the area fills the whole rectangle.
  for (std::int32_t row = y0; row <= y1; ++row)
    for (std::int32_t x = x0; x <= x1 && count > 0; ++x, --count) test::SetPixel(image, row, x);
}

std::vector<ToothShape> EvenTeeth(std::int32_t count, std::int32_t height = 10) {
  std::vector<ToothShape> teeth;
  for (std::int32_t k = 0; k < count; ++k) teeth.push_back({20 + 20 * k, height});
  return teeth;
}

// Gap g of EvenTeeth lies between columns 21 + 20g (the left tooth's last column,
// which counts) and 39 + 20g: 19 columns. With teeth and line row as below, the rows
// examined are 41 to 50, so a gap holds 190 pixels and 76 black ones are exactly 40 %.
constexpr std::int32_t kLineRow = 50;
std::int32_t GapLeft(std::int32_t gap) { return 21 + 20 * gap; }
std::int32_t GapRight(std::int32_t gap) { return 39 + 20 * gap; }

// A rake goes when at least half its gaps are filled: 1 of 2 drops it, 2 of 5 does not. In the
// case with the 5-row tooth, counting the taller neighbour's ten rows would give 39 of 190, about
// 21 %, and the rake would stay.
TEST_F(RakeFiltersTest, RakesWithMostlyBlackGapsAreDropped) {
  struct GapFill {
    std::int32_t gap;
    std::int32_t topRow;  // black pixels fill rows topRow..50 from the top
    std::int32_t black;
  };
  struct FilledCase {
    const char* name;
    std::vector<ToothShape> teeth;
    std::vector<GapFill> fills;
    bool dropped;
  };
  const FilledCase cases[] = {
      {"3 teeth, both gaps filled", EvenTeeth(3), {{0, 41, 77}, {1, 41, 190}}, true},
      {"3 teeth, one gap filled (1 of 2)", EvenTeeth(3), {{1, 41, 77}}, true},
      {"6 teeth, 2 of 5 gaps filled", EvenTeeth(6), {{0, 41, 190}, {3, 41, 100}}, false},
      {"6 teeth, 3 of 5 gaps filled", EvenTeeth(6), {{0, 41, 190}, {2, 41, 77}, {3, 41, 100}}, true},
      {"a gap exactly 40 % black is not filled", EvenTeeth(3), {{0, 41, 76}}, false},
      // A 5-row tooth limits both its gaps to rows 46-50: 39 of 95 is over 40 %.
      {"rows limited by the lower tooth", {{20, 10}, {40, 5}, {60, 10}}, {{0, 46, 39}}, true},
  };
  for (const FilledCase& c : cases) {
    ClearEngineState();
    WorkImage& page = NewPage(200, 80);
    for (const GapFill& fill : c.fills)
      FillPixels(page, GapLeft(fill.gap), fill.topRow, GapRight(fill.gap), kLineRow, fill.black);
    const RakeRecord* rake = AddRake(kLineRow, c.teeth);
    DropFilledRakes(page);
    EXPECT_EQ(TheEngineState().rakes == nullptr, c.dropped) << c.name;
    if (!c.dropped) {
      EXPECT_EQ(TheEngineState().rakes, rake) << c.name;
    }
  }
}

TEST_F(RakeFiltersTest, GapCountsFromTheLeftToothsLastColumnAndOnlyRowsAboveTheLine) {
  struct RectangleCase {
    const char* name;
    bool leftToothColumnBlack;
    std::int32_t blackBesideIt;  // pixels of columns 22-39, rows 41-50
    bool blackOutsideTheRows;    // rows 30-40 and 51-60 of the gap all black
    bool dropped;
  };
  const RectangleCase cases[] = {
      {"10 + 66 of 190 is 40 %", true, 66, false, false},
      {"10 + 67 of 190 is over 40 %", true, 67, false, true},
      {"67 of 190 without the tooth column", false, 67, false, false},
      {"black above and below the rows does not count", false, 0, true, false},
  };
  for (const RectangleCase& c : cases) {
    ClearEngineState();
    WorkImage& page = NewPage(200, 80);
    // Column 21 adds 10 pixels, and 10 + 67 = 77 of 190 is over 40 %. Were it left out of the gap,
    // 67 of 180 would be 37 % and the second case would keep its rake.
    if (c.leftToothColumnBlack) test::FillRect(page, 21, 41, 21, kLineRow);
    FillPixels(page, 22, 41, 39, kLineRow, c.blackBesideIt);
    if (c.blackOutsideTheRows) {
      test::FillRect(page, 21, 30, 39, 40);
      test::FillRect(page, 21, 51, 39, 60);
    }
    AddRake(kLineRow, EvenTeeth(3));
    DropFilledRakes(page);
    EXPECT_EQ(TheEngineState().rakes == nullptr, c.dropped) << c.name;
  }
}

// With fewer than five teeth, a second tooth more than 10 rows higher than the first drops the
// rake: 36 - 25 = 11 does, 35 - 25 = 10 does not.
TEST_F(RakeFiltersTest, ShortRakesWhoseSecondToothRisesFarAboveTheFirstAreDropped) {
  struct WeakCase {
    const char* name;
    std::int32_t toothCount;
    std::int32_t firstHeight;
    std::int32_t secondHeight;
    bool dropped;
  };
  const WeakCase cases[] = {
      {"4 teeth, 25 then 36 rows", 4, 25, 36, true},
      {"4 teeth, 25 then 35 rows", 4, 25, 35, false},
      {"3 teeth, 25 then 36 rows", 3, 25, 36, true},
      {"5 teeth stay whatever their heights", 5, 25, 60, false},
  };
  for (const WeakCase& c : cases) {
    ClearEngineState();
    std::vector<ToothShape> teeth = EvenTeeth(c.toothCount, 30);
    teeth[0].height = c.firstHeight;
    teeth[1].height = c.secondHeight;
    AddRake(kLineRow, teeth);
    DropWeakRakes();
    EXPECT_EQ(TheEngineState().rakes == nullptr, c.dropped) << c.name;
  }
}

TEST_F(RakeFiltersTest, FiltersKeepTheOrderOfTheRakesLeft) {
  WorkImage& page = NewPage(200, 80);
  // The rakes share columns and line row, so this one black gap counts against each: 1 of 4, 1 of
  // 2, 1 of 3 and 1 of 5 gaps. The fill filter takes the second rake; the third passes it and
  // falls to the weak filter, as its second tooth is 20 rows higher than its first.
  FillPixels(page, GapLeft(0), 41, GapRight(0), kLineRow, 190);
  std::vector<ToothShape> weak = EvenTeeth(4, 20);
  weak[1].height = 40;
  const RakeRecord* first = AddRake(kLineRow, EvenTeeth(5));
  AddRake(kLineRow, EvenTeeth(3));  // gap 0 filled: 1 of 2
  AddRake(kLineRow, weak);
  const RakeRecord* last = AddRake(kLineRow, EvenTeeth(6));

  DropFilledRakes(page);
  DropWeakRakes();

  const RakeRecord* rakes = TheEngineState().rakes;
  // Addresses are compared, so the survivors must be the same records, relinked.
  ASSERT_EQ(rakes, first);
  ASSERT_EQ(rakes->next, last);
  EXPECT_EQ(last->next, nullptr);
}

}  // namespace
}  // namespace pelorin
