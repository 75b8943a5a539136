#include "lines/detect_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "line_test_support.h"

namespace pelorin {
namespace {

using test::CurrentLines;
using test::ImagePtr;
using test::Line;
using DetectLinesTest = test::LineDetectionTest;

// The band, teeth and stroke page of the pipeline's worked example, drawn directly
// in WorkImage coordinates.
ImagePtr BandTeethAndStroke() {
  ImagePtr page(test::NewWorkImage(400, 120));
  test::FillRect(*page, 20, 80, 380, 82);
  for (std::int32_t x = 30; x <= 360; x += 30) test::FillRect(*page, x, 60, x + 1, 79);
  test::FillRect(*page, 200, 50, 202, 99);
  return page;
}

// The worked example, plus a line cut by a stroke taller than any line (so its two
// pieces are merged again) and a short anchored piece that joins it.
ImagePtr BusyPage() {
  ImagePtr page = BandTeethAndStroke();
  test::FillCells(*page, 3, 20, 20, 22);
  test::FillCells(*page, 11, 11, 5, 40);
  test::FillCells(*page, 21, 23, 22, 23);
  return page;
}

std::vector<std::uint8_t> MapBytes(const WorkImage* map) {
  return std::vector<std::uint8_t>(map->pixels, map->pixels + map->byteCount);
}

TEST_F(DetectLinesTest, WorkedExampleGivesOneSolidLine) {
  ImagePtr page = BandTeethAndStroke();
  const std::vector<std::uint8_t> before(page->pixels, page->pixels + page->byteCount);
  SetSetting(kSettingErase8224, 4, 1);
  SetSetting(kSettingErase8256, 4, 7);

  EXPECT_EQ(DetectLines(*page), 0);

  const std::vector<Line> expected = {{16, 79, 376, 79, 352, 352, 3, 100, kLineSolid, {}}};
  EXPECT_EQ(CurrentLines(), expected);
  EXPECT_EQ(std::vector<std::uint8_t>(page->pixels, page->pixels + page->byteCount), before);
  EXPECT_EQ(SettingValue(kSettingErase8224), 0);
  EXPECT_EQ(SettingValue(kSettingErase8256), 0);
  const EngineState& state = TheEngineState();
  ASSERT_NE(state.changeMap, nullptr);
  ASSERT_NE(state.onsetMap, nullptr);
  EXPECT_EQ(state.changeMap->width, 52);
  EXPECT_EQ(state.changeMap->stride, 7);
  EXPECT_TRUE(test::MapBit(*state.onsetMap, 79, 3));
  EXPECT_FALSE(test::MapBit(*state.onsetMap, 82, 3));
  EXPECT_TRUE(test::MapBit(*state.changeMap, 82, 3));
}

TEST_F(DetectLinesTest, BlankPageGivesNoLinesAndBlankMaps) {
  ImagePtr page(test::NewWorkImage(100, 30));
  EXPECT_EQ(DetectLines(*page), 0);
  EXPECT_EQ(TheEngineState().lines, nullptr);
  for (const WorkImage* map : {TheEngineState().changeMap, TheEngineState().onsetMap}) {
    ASSERT_NE(map, nullptr);
    for (std::uint8_t byte : MapBytes(map)) EXPECT_EQ(byte, 0);
  }
}

TEST_F(DetectLinesTest, PagesTooLowForALineGiveNone) {
  for (std::int32_t height : {0, 6}) {
    ImagePtr page(test::NewWorkImage(64, height));
    test::FillRect(*page, 0, 0, 63, height - 1);
    EXPECT_EQ(DetectLines(*page), 0) << height;
    EXPECT_EQ(TheEngineState().lines, nullptr) << height;
  }
}

TEST_F(DetectLinesTest, SecondRunReplacesTheFirstAndGivesTheSameResult) {
  ImagePtr page = BusyPage();
  ASSERT_EQ(DetectLines(*page), 0);
  const std::vector<Line> first = CurrentLines();
  // The cut line comes back as one merged line with its two pieces and the anchored
  // piece (thickness (64 * 3 + 72 * 3 + 24 * 2) / 160 = 2.85, truncated).
  const std::vector<Line> expected = {
      {16, 19, 192, 21, 168, 160, 2, 100, kLineMerged,
       {test::Segment(3, 10, 19, 19, 3, 100, kLineSolid), test::Segment(12, 20, 19, 19, 3, 100, kLineSolid),
        test::Segment(21, 23, 21, 21, 2, 100, kLineShortAnchored)}},
      {16, 79, 376, 79, 352, 352, 3, 100, kLineSolid, {}},
  };
  EXPECT_EQ(first, expected);
  const std::vector<std::uint8_t> change = MapBytes(TheEngineState().changeMap);
  const std::vector<std::uint8_t> onset = MapBytes(TheEngineState().onsetMap);
  const long live = pelorin::testing::LiveAllocationCount();

  ASSERT_EQ(DetectLines(*page), 0);
  EXPECT_EQ(CurrentLines(), first);
  EXPECT_EQ(MapBytes(TheEngineState().changeMap), change);
  EXPECT_EQ(MapBytes(TheEngineState().onsetMap), onset);
  EXPECT_EQ(pelorin::testing::LiveAllocationCount(), live);
}

// Fails each allocation of the stage in turn: the cell map and the two transition
// maps (record and pixels each), the working copy, the four traced records, the
// reordering's array and the merged line. The list must stay well formed and everything must be released.
TEST_F(DetectLinesTest, AllocationFailureAnywhereLeavesAWellFormedListAndNoLeak) {
  ImagePtr page = BusyPage();
  ASSERT_EQ(DetectLines(*page), 0);
  const std::vector<Line> complete = CurrentLines();
  ClearEngineState();
  const long baseline = pelorin::testing::LiveAllocationCount();

  long failures = 0;
  for (long n = 1;; ++n) {
    const long before = pelorin::testing::AllocationCount();
    pelorin::testing::FailAllocationAfter(n);
    const std::int32_t status = DetectLines(*page);
    pelorin::testing::FailAllocationAfter(0);
    if (pelorin::testing::AllocationCount() - before < n) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(CurrentLines(), complete);
      ClearEngineState();
      break;
    }
    ++failures;
    const EngineState& state = TheEngineState();
    if (n <= 7) {
      EXPECT_EQ(status, 1) << n;
      EXPECT_EQ(state.lines, nullptr) << n;
      EXPECT_EQ(state.changeMap != nullptr, n >= 5) << n;
      EXPECT_EQ(state.onsetMap != nullptr, n >= 7) << n;
    } else if (n <= 11) {
      EXPECT_EQ(status, 1) << n;
      // Tracing stops at the record that failed and keeps those made before it.
      if (n == 9) {
        EXPECT_EQ(CurrentLines(), std::vector<Line>{complete[0].parts[0]});
      }
    } else if (n == 12) {
      // Without the reordering's array its whole passes give the same list.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(CurrentLines(), complete);
    } else {
      // Without the merged line its pieces stay apart; the kind-8 piece, now joined
      // to nothing, is dropped.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(CurrentLines(), (std::vector<Line>{complete[0].parts[0], complete[0].parts[1], complete[1]}));
    }
    test::ExpectWellFormed(state.lines);
    ClearEngineState();
    EXPECT_EQ(pelorin::testing::LiveAllocationCount(), baseline) << n;
  }
  EXPECT_EQ(failures, 13);
}

}  // namespace
}  // namespace pelorin
