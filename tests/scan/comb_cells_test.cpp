// The combs the front end reports against the comb drawn, on pages cleaned as they
// are (300 dpi) and through the working grid (150 and 200 dpi), in black and white
// and as blurred grey scans: the line's top row, the teeth's columns, and cells that
// leave out the teeth's columns and the line's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "formgen/comb.h"
#include "scan/clean_scan.h"
#include "scan_fixtures.h"

namespace pelorin::scan {
namespace {

struct CellsCase {
  const char* name;
  std::int32_t dpi;
  bool scanned;  // a blurred grey scan, else the drawing on the scan's grid in 1 bit
};

// A comb of 12 boxes drawn at 300 dpi, at a pitch and offset that fall between the
// pixels of a 150- or 200-dpi grid, so that its edges land anywhere on the working grid.
formgen::GeneratedPage DrawnComb() {
  formgen::CombShape shape;
  shape.left = 61;
  shape.baseRow = 151;
  shape.boxCount = 12;
  shape.pitch = 61;
  shape.toothHeight = 37;
  shape.toothWidth = 5;
  shape.lineThickness = 5;
  formgen::PageLayers layers = formgen::NewLayers(2 * shape.left + shape.boxCount * shape.pitch, 2 * shape.baseRow);
  formgen::DrawComb(layers.rake, shape);
  return formgen::ComposePage(layers);
}

struct Drawn {
  std::vector<std::pair<std::int32_t, std::int32_t>> teeth;  // first and last column
  std::int32_t lineTop = -1;
};

// The comb as the mask at the scan's resolution has it: the teeth's columns halfway
// up them, the line's top row under the first box.
Drawn DrawnOnGrid(const formgen::BitPage& mask, std::int32_t dpi) {
  Drawn drawn;
  const std::int32_t toothRow = (151 - 18) * dpi / 300;
  for (std::int32_t x = 0; x < mask.width(); ++x) {
    if (!mask.Get(x, toothRow)) continue;
    if (drawn.teeth.empty() || drawn.teeth.back().second != x - 1) drawn.teeth.push_back({x, x});
    drawn.teeth.back().second = x;
  }
  const std::int32_t column = (61 + 30) * dpi / 300;
  for (std::int32_t y = 0; y < mask.height() && drawn.lineTop < 0; ++y)
    if (mask.Get(column, y)) drawn.lineTop = y;
  return drawn;
}

class CombCells : public ::testing::TestWithParam<CellsCase> {};

TEST_P(CombCells, LeaveOutTheTeethAndTheLine) {
  const CellsCase& c = GetParam();
  const formgen::GeneratedPage page = DrawnComb();
  formgen::ScanLook look;
  look.dpi = c.dpi;
  look.noise = 0;
  look.shading = 0;
  const formgen::ScannedPage scanned = formgen::ScanFormPage(page, look, 1);
  const imaging::Raster input = c.scanned ? scanned.image : testing::RasterOf(scanned.rakeMask, c.dpi, c.dpi);
  const Drawn drawn = DrawnOnGrid(scanned.rakeMask, c.dpi);
  ASSERT_EQ(drawn.teeth.size(), 13u);

  const CleanedScan scan = CleanScan(input);
  ASSERT_TRUE(scan.ok()) << scan.error;
  ASSERT_EQ(scan.combs.size(), 1u);
  const pelorin::Comb& comb = scan.combs[0];
  // A blurred scan's threshold may widen a tooth or the line by a pixel.
  const std::int32_t slack = c.scanned ? 1 : 0;
  EXPECT_NEAR(comb.y0, drawn.lineTop, slack);
  EXPECT_EQ(comb.y1, comb.y0);
  // The engine may leave out a tooth at an end: each tooth reported is matched to the
  // tooth drawn nearest it.
  ASSERT_GE(comb.teeth.size(), 12u);
  ASSERT_EQ(comb.cells.size() + 1, comb.teeth.size());
  const auto drawnAt = [&](const pelorin::CombTooth& tooth) {
    const auto distance = [&](const auto& run) { return std::abs(run.first + run.second - tooth.x0 - tooth.x1); };
    return *std::min_element(drawn.teeth.begin(), drawn.teeth.end(),
                             [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  };
  for (const pelorin::CombTooth& tooth : comb.teeth) {
    EXPECT_NEAR(tooth.x0, drawnAt(tooth).first, slack) << "tooth at " << tooth.x0;
    EXPECT_NEAR(tooth.x1, drawnAt(tooth).second, slack) << "tooth at " << tooth.x0;
  }
  // A blurred scan's working grid may widen a tooth by a pixel there, which may take a
  // pixel from the box here.
  const std::int32_t inward = 1 + slack;
  for (std::size_t i = 0; i < comb.cells.size(); ++i) {
    const pelorin::CombCell& cell = comb.cells[i];
    const auto left = drawnAt(comb.teeth[i]);
    const auto right = drawnAt(comb.teeth[i + 1]);
    SCOPED_TRACE("cell " + std::to_string(i));
    // Never on a tooth or the line, as reported or as drawn, and within `inward`
    // pixels of the box drawn.
    EXPECT_GT(cell.x0, std::max(comb.teeth[i].x1, left.second));
    EXPECT_LT(cell.x1, std::min(comb.teeth[i + 1].x0, right.first));
    EXPECT_LT(cell.y1, std::min(comb.y0, drawn.lineTop));
    EXPECT_LE(cell.x0, left.second + 1 + inward);
    EXPECT_GE(cell.x1, right.first - 1 - inward);
    EXPECT_GE(cell.y1, drawn.lineTop - 1 - inward);
  }
}

INSTANTIATE_TEST_SUITE_P(Scan, CombCells,
                         ::testing::Values(CellsCase{"OneBit300", 300, false}, CellsCase{"OneBit200", 200, false},
                                           CellsCase{"OneBit150", 150, false}, CellsCase{"Scan300", 300, true},
                                           CellsCase{"Scan200", 200, true}, CellsCase{"Scan150", 150, true}),
                         [](const ::testing::TestParamInfo<CellsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelorin::scan
