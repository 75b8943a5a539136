// Combs and boxes printed in a light dropout colour under dark writing: the writing's
// threshold keeps only stubs of their lines, so they are found on the print's own
// plane and removed from the writing's, box and stubs alike, while the pen's strokes
// through them stay whole. With `exact` the engine sees the writing's plane alone.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "formgen/comb.h"
#include "scan/clean_scan.h"
#include "scan_fixtures.h"

namespace pelorin::scan {
namespace {

using testing::ScoreOf;

// A row of twelve boxes (closed or an open comb) at 300 dpi, with a dark pen's
// strokes through it: downstrokes crossing the base line (and lid) in every other
// box, a slanting stroke across both lines, and lines of dark print above the row.
formgen::GeneratedPage StrokesThroughARow(bool closed) {
  formgen::PageLayers layers = formgen::NewLayers(760, 240);
  formgen::CombShape row;
  row.left = 40;
  row.baseRow = 170;
  row.boxCount = 12;
  row.pitch = 56;
  row.toothHeight = closed ? 52 : 24;
  row.toothWidth = 3;
  row.lineThickness = 3;
  row.closed = closed;
  formgen::DrawComb(layers.rake, row);
  // At no pitch, so that the strokes' ends above a line are no comb of their own.
  const int strokes[][2] = {{66, 98}, {171, 108}, {300, 92}, {371, 112}, {588, 96}, {693, 104}};
  for (const auto& [x, top] : strokes) layers.ink.FillRect(x, top, x + 3, 200);
  for (int line = 0; line < 3; ++line) layers.ink.FillRect(40, 20 + 16 * line, 560 - 60 * line, 25 + 16 * line);
  for (int step = 0; step < 100; ++step) layers.ink.FillRect(430 + step, 110 + step, 433 + step, 111 + step);
  return formgen::ComposePage(layers);
}

formgen::ScanLook FaintLook(formgen::PrintColour print, std::array<std::uint8_t, 3> printBgr,
                            std::array<std::uint8_t, 3> penBgr) {
  formgen::ScanLook look;
  look.dpi = 300;
  look.grey = false;
  look.blur = 0.8;
  look.shading = 0.0;
  look.noise = 4.0;
  look.paper[0] = look.paper[1] = look.paper[2] = 246;
  look.pen = formgen::PenKind::kBallpoint;
  look.penEdge = 0.7;
  look.printColour = print;
  for (std::size_t k = 0; k < 3; ++k) {
    look.print[k] = printBgr[k];
    look.ink[k] = penBgr[k];
  }
  return look;
}

// Pieces of 4 pixels or more of the cleaned page lying wholly within a pixel of a box.
int StubsLeft(const imaging::Raster& cleaned, const formgen::BitPage& boxMask) {
  cv::Mat ink(cleaned.height, cleaned.width, CV_8UC1), box(cleaned.height, cleaned.width, CV_8UC1);
  for (int y = 0; y < cleaned.height; ++y)
    for (int x = 0; x < cleaned.width; ++x) {
      ink.at<std::uint8_t>(y, x) = testing::InkAt(cleaned, x, y) ? 255 : 0;
      box.at<std::uint8_t>(y, x) = boxMask.Get(x, y) ? 255 : 0;
    }
  cv::dilate(box, box, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
  std::vector<bool> off(static_cast<std::size_t>(count), false);
  for (int y = 0; y < labels.rows; ++y)
    for (int x = 0; x < labels.cols; ++x)
      if (box.at<std::uint8_t>(y, x) == 0) off[static_cast<std::size_t>(labels.at<int>(y, x))] = true;
  int stubs = 0;
  for (int label = 1; label < count; ++label)
    if (!off[static_cast<std::size_t>(label)] && stats.at<int>(label, cv::CC_STAT_AREA) >= 4) ++stubs;
  return stubs;
}

// Of the pen's ink that the writing's threshold keeps, the share the cleaned page
// still has: what the removal costs the writing, whatever the threshold costs it.
double PenKept(const CleanedScan& scan, const formgen::BitPage& inkMask) {
  std::int64_t pen = 0, kept = 0;
  for (int y = 0; y < scan.mono.height; ++y)
    for (int x = 0; x < scan.mono.width; ++x)
      if (inkMask.Get(x, y) && testing::InkAt(scan.mono, x, y)) ++pen, kept += testing::InkAt(scan.cleaned, x, y) ? 1 : 0;
  return pen > 0 ? static_cast<double>(kept) / pen : 0.0;
}

TEST(FaintPrint, BoxesPrintedFaintGoWholeAndThePenThroughThemStays) {
  struct Case {
    const char* name;
    bool closed;
    formgen::PrintColour print;
    std::array<std::uint8_t, 3> printBgr;
    std::array<std::uint8_t, 3> penBgr;
    bool grey;
  };
  const Case cases[] = {
      {"light blue closed row, blue pen", true, formgen::PrintColour::kLightBlue, {235, 200, 145}, {160, 70, 30}, false},
      {"light grey comb, black pen", false, formgen::PrintColour::kLightGrey, {196, 196, 196}, {35, 35, 35}, false},
      {"light grey closed row, black pen, grey page", true, formgen::PrintColour::kLightGrey, {200, 200, 200},
       {30, 30, 30}, true},
      {"pink comb, black pen", false, formgen::PrintColour::kPink, {205, 180, 248}, {40, 40, 40}, false},
      {"pink closed row, blue pen", true, formgen::PrintColour::kPink, {205, 180, 248}, {160, 70, 30}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    formgen::ScanLook look = FaintLook(c.print, c.printBgr, c.penBgr);
    look.grey = c.grey;
    const formgen::ScannedPage scanned = formgen::ScanFormPage(StrokesThroughARow(c.closed), look, 3);
    ScanSettings exact;
    exact.exact = true;
    const CleanedScan byDefault = CleanScan(scanned.image);
    const CleanedScan asEngine = CleanScan(scanned.image, exact);
    ASSERT_TRUE(byDefault.ok() && asEngine.ok()) << byDefault.error << asEngine.error;

    const testing::Score score = ScoreOf(byDefault.cleaned, scanned.rakeMask, scanned.inkMask);
    EXPECT_GE(score.combRemoved, 0.97);
    EXPECT_GE(PenKept(byDefault, scanned.inkMask), 0.99);
    EXPECT_EQ(StubsLeft(byDefault.cleaned, scanned.rakeMask), 0);
    EXPECT_FALSE(byDefault.combs.empty());
    // The fault: on the writing's plane alone the faint lines break into stubs, and the
    // engine finds little of them.
    EXPECT_GT(StubsLeft(asEngine.cleaned, scanned.rakeMask), 0);
    EXPECT_LT(ScoreOf(asEngine.cleaned, scanned.rakeMask, scanned.inkMask).combRemoved, 0.9);
  }
}

}  // namespace
}  // namespace pelorin::scan
