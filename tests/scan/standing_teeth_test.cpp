// The sides of a row of boxes that the engine took at twice its pitch: it erases the
// base line and every second side, and the sides between stand on the page. Drawn
// rows with the engine's removal given as it comes.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "refine/standing_teeth.h"

namespace pelorin::scan {
namespace {

// A row of boxes at the pitch kPitch: sides 2 columns wide rising 20 rows on a base
// line of rows 140-142, from column 40 to the last side's right edge.
constexpr std::int32_t kLeft = 40;
constexpr std::int32_t kPitch = 24;
constexpr std::int32_t kBoxes = 16;
constexpr std::int32_t kBase = 140;
constexpr std::int32_t kHeight = 20;
constexpr std::int32_t kRight = kLeft + kBoxes * kPitch + 1;

void Fill(cv::Mat& plane, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  plane(cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1)).setTo(255);
}

cv::Mat BaseLine() {
  cv::Mat plane = cv::Mat::zeros(220, 600, CV_8U);
  Fill(plane, kLeft, kBase, kRight, kBase + 2);
  return plane;
}

// The sides at every `every`-th place of the pitch, from the first.
cv::Mat Sides(std::int32_t every) {
  cv::Mat plane = cv::Mat::zeros(220, 600, CV_8U);
  for (std::int32_t x = kLeft; x <= kRight; x += every * kPitch) Fill(plane, x, kBase - kHeight, x + 1, kBase - 1);
  return plane;
}

// The engine's record of the row at `every` times its pitch.
pelorin::Comb RecordAt(std::int32_t every) {
  pelorin::Comb comb;
  comb.x0 = kLeft;
  comb.x1 = kRight;
  comb.y0 = comb.y1 = kBase;
  comb.thickness = 3;
  comb.pitch = every * kPitch;
  comb.toothHeight = kHeight;
  for (std::int32_t x = kLeft; x <= kRight; x += comb.pitch) comb.teeth.push_back({x, x + 1, kHeight});
  for (std::size_t i = 0; i + 1 < comb.teeth.size(); ++i)
    comb.cells.push_back({comb.teeth[i].x1 + 1, kBase - kHeight, comb.teeth[i + 1].x0 - 1, kBase - 1});
  return comb;
}

TEST(StandingTeeth, TheSidesBetweenTheOnesTakenGoAndTheStrokesCrossingTheLineStay) {
  cv::Mat stroke = cv::Mat::zeros(220, 600, CV_8U);
  Fill(stroke, 100, 100, 103, 170);  // between two sides, crossing the base line
  Fill(stroke, 112, 100, 115, 170);  // through a side the engine left, crossing the line
  Fill(stroke, 162, 128, 175, 130);  // joined to the side the engine left at 160
  cv::Mat held = cv::Mat::zeros(220, 600, CV_8U);
  Fill(held, 160, kBase - kHeight, 161, kBase - 1);
  const cv::Mat ink = BaseLine() | Sides(1) | stroke;
  // The engine at twice the pitch: the base line but where the stroke crosses it, and
  // every second side.
  CombRemoval removal{(BaseLine() | Sides(2)) & ~stroke, {RecordAt(2)}};
  RemoveStandingTeeth(ink, removal);
  const cv::Mat left = ink & ~removal.removed;
  // A side that writing holds may be part of it: it stays, and all else of the row goes.
  EXPECT_EQ(cv::countNonZero(left != (stroke | held)), 0);
  ASSERT_EQ(removal.combs.size(), 1u);
  const pelorin::Comb& comb = removal.combs[0];
  EXPECT_EQ(comb.pitch, kPitch);
  ASSERT_EQ(comb.teeth.size(), static_cast<std::size_t>(kBoxes + 1));
  ASSERT_EQ(comb.cells.size(), static_cast<std::size_t>(kBoxes));
  for (std::int32_t i = 0; i < kBoxes; ++i) {
    const pelorin::CombCell& cell = comb.cells[static_cast<std::size_t>(i)];
    EXPECT_EQ(cell.x0, kLeft + i * kPitch + 2) << i;
    EXPECT_EQ(cell.x1, kLeft + (i + 1) * kPitch - 1) << i;
    EXPECT_EQ(cell.y0, kBase - kHeight) << i;
    EXPECT_EQ(cell.y1, kBase - 1) << i;
  }
}

TEST(StandingTeeth, StemsOfWritingMidwayInSomeBoxesStay) {
  // A row found at its own pitch, removed whole, with the stems of two letters as wide
  // and tall as its sides standing midway in two of its eight boxes.
  cv::Mat writing = cv::Mat::zeros(220, 600, CV_8U);
  constexpr std::int32_t kRowPitch = 2 * kPitch;
  for (const std::int32_t box : {1, 4}) {
    const std::int32_t x = kLeft + box * kRowPitch + kPitch;
    Fill(writing, x, kBase - kHeight, x + 1, kBase - 1);
  }
  const cv::Mat ink = BaseLine() | Sides(2) | writing;
  CombRemoval removal{BaseLine() | Sides(2), {RecordAt(2)}};
  const pelorin::Comb record = removal.combs[0];
  RemoveStandingTeeth(ink, removal);
  EXPECT_EQ(cv::countNonZero(ink & ~removal.removed), cv::countNonZero(writing)) << "all of the writing is left";
  ASSERT_EQ(removal.combs.size(), 1u);
  EXPECT_EQ(removal.combs[0], record);
}

}  // namespace
}  // namespace pelorin::scan
