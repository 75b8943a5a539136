#include "lines/trace_segments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "line_test_support.h"
#include "lines/detect_lines.h"

namespace pelorin {
namespace {

using test::BlankPage;
using test::CurrentLines;
using test::DrawRun;
using test::ImagePtr;
using test::Line;
using test::Segment;
using TraceSegmentsTest = test::LineDetectionTest;

// Page of 32 cells by 40 rows on which every case below is drawn.
constexpr std::int32_t kCells = 32;
constexpr std::int32_t kRows = 40;

// True when the ChangeMap still holds both marks of the run under mark (row, cell).
bool RunMarksKept(std::int32_t cell, std::int32_t markRow, std::int32_t height) {
  const WorkImage& change = *TheEngineState().changeMap;
  return test::MapBit(change, markRow, cell) && test::MapBit(change, markRow + height, cell);
}

bool ChangeMapEmpty() {
  const WorkImage& change = *TheEngineState().changeMap;
  for (std::int32_t k = 0; k < change.byteCount; ++k)
    if (change.pixels[k] != 0) return false;
  return true;
}

TEST_F(TraceSegmentsTest, WithoutAChangeMapNothingIsTraced) {
  ImagePtr page = BlankPage(kCells, kRows);
  EXPECT_EQ(TraceSegments(*page), 1);
  EXPECT_EQ(TheEngineState().lines, nullptr);
}

// Flat bands: length against setting 1024, height against setting 4096. A solid
// band's fill counts its first column twice and comes out above 100.
TEST_F(TraceSegmentsTest, BandLengthAndHeightDecideWhatIsKept) {
  struct Case {
    const char* name;
    std::int32_t first, last, height;
    std::vector<Line> lines;  // empty: the band's marks are gone from the ChangeMap
  };
  const Case cases[] = {
      {"8 cells are long", 2, 9, 3, {Segment(2, 9, 9, 9, 3, 100, kLineSolid)}},
      {"7 cells are short, unanchored", 2, 8, 3, {}},
      {"15 rows stay", 2, 12, 15, {Segment(2, 12, 9, 9, 15, 100, kLineSolid)}},
      {"16 rows go", 2, 12, 16, {}},
  };
  for (const Case& c : cases) {
    ClearEngineState();
    ImagePtr page = BlankPage(kCells, kRows);
    test::FillCells(*page, c.first, c.last, 10, 9 + c.height);
    ASSERT_EQ(DetectLines(*page), 0) << c.name;
    EXPECT_EQ(CurrentLines(), c.lines) << c.name;
    for (std::int32_t cell = c.first; cell <= c.last; ++cell)
      EXPECT_EQ(RunMarksKept(cell, 9, c.height), !c.lines.empty()) << c.name << " cell " << cell;
    if (c.lines.empty()) {
      EXPECT_TRUE(ChangeMapEmpty()) << c.name;
    }
  }
}

// With setting 1024 = 2 every chain of two cells is recorded, so the records show
// which runs the cleaning pass kept.
TEST_F(TraceSegmentsTest, IsolatedOneCellRunsAreRemovedWithTheirLowerMark) {
  struct Case {
    const char* name;
    std::function<void(WorkImage&)> draw;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"one cell alone", [](WorkImage& p) { DrawRun(p, 5, 9, 3); }, {}},
      {"two cells wide", [](WorkImage& p) { test::FillCells(p, 5, 6, 10, 12); },
       {Segment(5, 6, 9, 9, 3, 100, kLineSolid)}},
      {"neighbour one row up on the right",
       [](WorkImage& p) {
         DrawRun(p, 5, 10, 3);
         DrawRun(p, 6, 9, 3);
       },
       {Segment(5, 6, 10, 9, 3, 100, kLineSolid)}},
      {"runs straight above each other are still alone",
       [](WorkImage& p) {
         DrawRun(p, 5, 9, 3);
         DrawRun(p, 5, 19, 3);
       },
       {}},
  };
  for (const Case& c : cases) {
    ClearEngineState();
    SetSetting(kSettingLongSegmentCells, 4, 2);
    ImagePtr page = BlankPage(kCells, kRows);
    c.draw(*page);
    ASSERT_EQ(DetectLines(*page), 0) << c.name;
    EXPECT_EQ(CurrentLines(), c.lines) << c.name;
    EXPECT_EQ(ChangeMapEmpty(), c.lines.empty()) << c.name;
  }
}

// A: 9 cells whose runs are 3, 3, 3, 3, 2, 2, 2, 2, 2 rows tall; its first column is
// measured twice, so the mean run height is 25 rows / 10 measures = 2.5. B: 3 cells
// two rows lower, right of A, with runs of 2, 3, 3 rows: 10 / 4 = 2.5 again. B is
// short and anchored on the left by A's solid bytes.
ImagePtr LongAndAnchoredShortPiece() {
  ImagePtr page = BlankPage(kCells, kRows);
  const std::int32_t heightsA[] = {3, 3, 3, 3, 2, 2, 2, 2, 2};
  for (std::int32_t k = 0; k < 9; ++k) DrawRun(*page, 2 + k, 9, heightsA[k]);
  const std::int32_t heightsB[] = {2, 3, 3};
  for (std::int32_t k = 0; k < 3; ++k) DrawRun(*page, 11 + k, 11, heightsB[k]);
  return page;
}

TEST_F(TraceSegmentsTest, ThicknessRoundsForLongAndTruncatesForShortSegments) {
  ImagePtr page = LongAndAnchoredShortPiece();
  ASSERT_EQ(DetectLines(*page), 0);
  // A: fill 200 / (3 * 72) = 92 %. B: kind 8 with thickness 2, kept as a part.
  const Line a = Segment(2, 10, 9, 9, 3, 92, kLineSolid);
  const Line b = Segment(11, 13, 11, 11, 2, 100, kLineShortAnchored);
  const std::vector<Line> expected = {{8, 9, 112, 11, 96, 96, 2, 96, kLineMerged, {a, b}}};
  EXPECT_EQ(CurrentLines(), expected);
}

TEST_F(TraceSegmentsTest, WithoutKeepingShortSegmentsAnAnchoredOneLeavesOnlyItsMarks) {
  SetSetting(kSettingKeepShortSegments, 4, 0);
  ImagePtr page = LongAndAnchoredShortPiece();
  ASSERT_EQ(DetectLines(*page), 0);
  EXPECT_EQ(CurrentLines(), std::vector<Line>{Segment(2, 10, 9, 9, 3, 92, kLineSolid)});
  EXPECT_TRUE(RunMarksKept(11, 11, 2));
  EXPECT_TRUE(RunMarksKept(12, 11, 3));
  EXPECT_TRUE(RunMarksKept(13, 11, 3));
}

// One-row runs of bytes with 5 or 6 black pixels, black cells at threshold 5: the
// first column (5 pixels) counts twice, so B = 58 gives 58 / 72 = 80 % and one more
// 5-pixel byte gives 57 / 72 = 79 %.
TEST_F(TraceSegmentsTest, FillOf80IsSolidAnd79Broken) {
  for (const bool broken : {false, true}) {
    ClearEngineState();
    SetSetting(kSettingCellThreshold, 4, 5);
    ImagePtr page = BlankPage(kCells, kRows);
    for (std::int32_t cell = 2; cell <= 10; ++cell) test::SetByte(*page, 10, cell, 0xFC);
    test::SetByte(*page, 10, 2, 0xF8);
    if (broken) test::SetByte(*page, 10, 7, 0xF8);
    ASSERT_EQ(DetectLines(*page), 0);
    const Line expected = broken ? Segment(2, 10, 9, 9, 1, 79, kLineBroken) : Segment(2, 10, 9, 9, 1, 80, kLineSolid);
    EXPECT_EQ(CurrentLines(), std::vector<Line>{expected}) << broken;
  }
}

// Each chain forks where the next column holds a run under an upper mark one row
// up and one under a mark one row down; the walk takes the upper one, and the lower
// branch is traced on its own. Runs are 2 rows tall, those of the upper branch 1.
TEST_F(TraceSegmentsTest, WalksPreferTheUpperBranch) {
  struct Case {
    const char* name;
    std::function<void(WorkImage&)> draw;
    std::vector<Line> lines;
  };
  // n = 19, T = 30: thickness 2, fill 240 / (2 * 152) = 78 %.
  const Case cases[] = {
      {"right walk",
       [](WorkImage& p) {
         for (std::int32_t cell = 2; cell <= 8; ++cell) DrawRun(p, cell, 12, 2);
         DrawRun(p, 9, 13, 2);
         DrawRun(p, 10, 14, 2);
         for (std::int32_t cell = 11; cell <= 20; ++cell) {
           DrawRun(p, cell, 13, 1);
           DrawRun(p, cell, 15, 2);
         }
       },
       {{8, 12, 168, 13, 152, 152, 2, 78, kLineBroken, {}}, Segment(11, 20, 15, 15, 2, 100, kLineSolid)}},
      {"left walk",
       [](WorkImage& p) {
         for (std::int32_t cell = 14; cell <= 20; ++cell) DrawRun(p, cell, 12, 2);
         DrawRun(p, 13, 13, 2);
         DrawRun(p, 12, 14, 2);
         for (std::int32_t cell = 2; cell <= 11; ++cell) {
           DrawRun(p, cell, 13, 1);
           DrawRun(p, cell, 15, 2);
         }
       },
       {{8, 13, 168, 12, 152, 152, 2, 78, kLineBroken, {}}, Segment(2, 11, 15, 15, 2, 100, kLineSolid)}},
  };
  for (const Case& c : cases) {
    ClearEngineState();
    ImagePtr page = BlankPage(kCells, kRows);
    c.draw(*page);
    ASSERT_EQ(DetectLines(*page), 0) << c.name;
    EXPECT_EQ(CurrentLines(), c.lines) << c.name;
  }
}

// A short segment of one-row runs under marks in row 10 (the row of its right end),
// with solid bytes placed beside it in one row. Anchored segments keep their marks
// (and their kind-8 record is dropped by merging, having joined nothing); unanchored
// ones lose them.
TEST_F(TraceSegmentsTest, AnchorNeedsAllSolidBytesInOneOfTheFourRowsFromTheRightEnd) {
  struct Case {
    const char* name;
    std::int32_t first, last;              // the segment's cells
    std::int32_t solidFirst, solidLast;    // solid bytes
    std::int32_t solidRow;
    bool anchored;
  };
  const Case cases[] = {
      {"right, 3 rows below the right end", 10, 12, 13, 15, 13, true},
      {"right, 4 rows below the right end", 10, 12, 13, 15, 14, false},
      {"right, up to the row's last byte", 26, 28, 29, 31, 13, true},
      {"right, only 2 bytes before the row ends", 27, 29, 30, 31, 13, false},
      {"left, down to column 0", 3, 5, 0, 2, 13, true},
      {"left, only 2 bytes before column 0", 2, 4, 0, 1, 13, false},
  };
  for (const Case& c : cases) {
    ClearEngineState();
    ImagePtr page = BlankPage(kCells, kRows);
    test::FillCells(*page, c.first, c.last, 11, 11);
    test::FillCells(*page, c.solidFirst, c.solidLast, c.solidRow, c.solidRow);
    ASSERT_EQ(DetectLines(*page), 0) << c.name;
    EXPECT_EQ(TheEngineState().lines, nullptr) << c.name;
    for (std::int32_t cell = c.first; cell <= c.last; ++cell)
      EXPECT_EQ(RunMarksKept(cell, 10, 1), c.anchored) << c.name << " cell " << cell;
  }

  ClearEngineState();
  ImagePtr page = BlankPage(kCells, kRows);
  test::FillCells(*page, 10, 12, 11, 11);
  test::FillCells(*page, 13, 15, 13, 13);
  test::SetByte(*page, 13, 14, 0xFE);
  ASSERT_EQ(DetectLines(*page), 0);
  EXPECT_FALSE(RunMarksKept(10, 10, 1)) << "a 254 byte breaks the anchor";
}

}  // namespace
}  // namespace pelorin
