#include "erase/erase_segment.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "support/image_compare.h"
#include "support/line_detection_stand_in.h"
#include "support/stage_fixture.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

using test::kLine;
using test::kSegment;
using test::Rect;

class EraseSegmentTest : public test::EngineStageTest {
 protected:
  // Draws `before` on a fresh page, builds its maps, and erases `segment` from it.
  void Erase(const std::vector<Rect>& before, const test::LineSpec& segment, std::int32_t width = 400,
             std::int32_t height = 200) {
    test::InstallTransitionMaps(NewPage(width, height, before));
    LineRecord* line = test::NewLine(segment);
    const EngineState& state = TheEngineState();
    EraseSegment(*page_, *state.changeMap, *state.onsetMap, *line);
    EngineFree(line);
  }
};

struct StrokeCase {
  const char* name;
  std::vector<Rect> strokes;  // drawn with the line
  std::vector<Rect> after;    // all that is black afterwards
};

TEST_F(EraseSegmentTest, LineGoesAndStrokesThatCrossItStay) {
  const StrokeCase cases[] = {
      {"nothing touches the line", {}, {}},
      {"stroke 2 pixels wide across", {{200, 60, 201, 140}}, {{200, 60, 201, 140}}},
      {"stroke 3 pixels wide across", {{201, 60, 203, 140}}, {{201, 60, 203, 140}}},
      {"stroke 5 pixels wide across", {{201, 60, 205, 140}}, {{201, 60, 205, 140}}},
      {"stroke 1 pixel wide loses rows 99-104", {{201, 60, 201, 140}}, {{201, 60, 201, 98}, {201, 105, 201, 140}}},
      {"stroke ending in row 99 is carried down to row 102", {{201, 60, 203, 99}}, {{201, 60, 203, 102}}},
      {"stroke starting in row 104 loses that row", {{201, 104, 203, 140}}, {{201, 105, 203, 140}}},
      {"two-byte block hanging to row 106 (run 7) goes with the line", {{160, 100, 175, 106}}, {}},
      {"two-byte block hanging to row 107 (run 8) stays whole", {{160, 100, 175, 107}}, {{160, 100, 175, 107}}},
  };
  for (const StrokeCase& c : cases) {
    std::vector<Rect> before = c.strokes;
    before.push_back(kLine);
    Erase(before, kSegment);
    EXPECT_EQ(DifferencesFrom(c.after), "") << c.name;
  }
}

TEST_F(EraseSegmentTest, PartlyCoveredEndBytesAreCutWithTheLine) {
  // Bytes 10 and 39 are only partly black, so tracing gives x0 80 and x1 312.
  Erase({{83, 100, 316, 103}}, {80, 99, 312, 99, 4, kLineSolid});
  EXPECT_EQ(DifferencesFrom({}), "");
}

TEST_F(EraseSegmentTest, SegmentNotStartingOnAMarkOrCoveringNoColumnIsLeftAlone) {
  struct UnchangedCase {
    const char* name;
    test::LineSpec segment;
  };
  const UnchangedCase cases[] = {
      {"no mark in row y0 at the first column", {72, 98, 320, 98, 4, kLineSolid}},
      {"x1 / 8 not greater than x0 / 8 + 1", {72, 99, 80, 99, 4, kLineSolid}},
  };
  for (const UnchangedCase& c : cases) {
    Erase({kLine}, c.segment);
    EXPECT_EQ(DifferencesFrom({kLine}), "") << c.name;
  }
}

TEST_F(EraseSegmentTest, SegmentMarkedInRowTwoIsOnlyCut) {
  // The rows above a mark in row 2 are neither cleaned nor is the row below thinned,
  // so a one-pixel stroke survives the cut; with the line a row lower it does not.
  Erase({{80, 3, 319, 6}, {201, 0, 201, 30}}, {72, 2, 320, 2, 4, kLineSolid});
  EXPECT_EQ(DifferencesFrom({{201, 0, 201, 30}}), "");

  Erase({{80, 4, 319, 7}, {201, 0, 201, 30}}, {72, 3, 320, 3, 4, kLineSolid});
  EXPECT_EQ(DifferencesFrom({{201, 0, 201, 2}, {201, 9, 201, 30}}), "");
}

TEST_F(EraseSegmentTest, ColumnWithoutAMarkKeepsItsPixelsAndTheFollowGoesOn) {
  // Byte 25 lacks its last pixel in the line's rows: a white cell, no mark at all.
  Erase({{80, 100, 206, 103}, {208, 100, 319, 103}}, kSegment);
  EXPECT_EQ(DifferencesFrom({{200, 100, 206, 103}}), "");
}

TEST_F(EraseSegmentTest, FollowsTheLineUpAndDownByOneRowPerColumn) {
  // Steps of one cell row between bytes: the OnsetMap leads the erasure along.
  std::vector<Rect> stairs;
  std::vector<Rect> strokes = {{100, 60, 101, 140}, {250, 60, 252, 140}};
  const std::int32_t rows[] = {100, 99, 98, 98, 99, 100, 101, 102, 101, 100};
  for (std::int32_t k = 0; k < 10; ++k) stairs.push_back({80 + 24 * k, rows[k], 80 + 24 * k + 23, rows[k] + 3});
  std::vector<Rect> before = stairs;
  before.insert(before.end(), strokes.begin(), strokes.end());
  Erase(before, kSegment);
  EXPECT_EQ(DifferencesFrom(strokes), "");
}

TEST_F(EraseSegmentTest, LastByteOfTheRowReadsNothingBeyondIt) {
  // The segment reaches the row's last byte (e equals the stride). The right-hand
  // neighbour of column 63 lies outside the row and counts as white, so the end of
  // the stroke in column 63 is cleaned away; read from the next row in memory it
  // would be black (the stroke in column 0) and the stroke's end would stay.
  Erase({{0, 100, 63, 103}, {63, 60, 63, 99}, {0, 60, 0, 140}}, {0, 99, 64, 99, 4, kLineSolid}, 64, 200);
  EXPECT_EQ(DifferencesFrom({{63, 60, 63, 98}, {0, 60, 0, 140}}), "");
}

}  // namespace
}  // namespace pelorin
