// Rules with writing on them, on a small drawn page cleaned at 300 dpi through
// CleanScan: what the refinements give back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "formgen/generated_page.h"
#include "formgen/pen.h"
#include "scan/clean_scan.h"
#include "scan_fixtures.h"

namespace pelorin::scan {
namespace {

using testing::InkAt;
using testing::RasterOf;

std::int64_t InkLeft(const formgen::BitPage& mask, const imaging::Raster& cleaned) {
  std::int64_t kept = 0;
  for (std::int32_t y = 0; y < mask.height(); ++y)
    for (std::int32_t x = 0; x < mask.width(); ++x) kept += mask.Get(x, y) && InkAt(cleaned, x, y) ? 1 : 0;
  return kept;
}

CleanedScan CleanedAt300(const formgen::GeneratedPage& page, bool exact) {
  ScanSettings options;
  options.exact = exact;
  CleanedScan scan = CleanScan(RasterOf(page.page, 300, 300), options);
  EXPECT_TRUE(scan.ok()) << scan.error;
  return scan;
}

// A signature on a rule: a line 3 rows thick with slanted loops crossing it at about
// every 100 columns, each of a different height, and running on well past them.
formgen::GeneratedPage SignedRule() {
  formgen::PageLayers layers = formgen::NewLayers(900, 160);
  constexpr std::int32_t kRule = 100;
  layers.ink.FillRect(40, kRule, 860, kRule + 2);
  const double heights[] = {34, 22, 40, 28, 46, 30};
  for (int k = 0; k < 6; ++k) {
    const double x = 150 + 100.0 * k + (k % 2) * 7;
    const double h = heights[k];
    formgen::DrawPolyline(layers.ink, {{x - 30, kRule + 14.0, 3.0},
                                       {x - 8, kRule - h, 3.0},
                                       {x + 4, kRule - h + 6, 3.0},
                                       {x - 2, kRule + 10.0, 3.0},
                                       {x + 30, kRule - 8.0, 3.0}});
  }
  return formgen::ComposePage(layers);
}

TEST(WrittenRules, ARuleWithASignatureOnItIsGivenBackWhole) {
  const formgen::GeneratedPage page = SignedRule();
  const CleanedScan exact = CleanedAt300(page, true);
  // The engine takes the rule for a comb and the loops' feet for its teeth.
  ASSERT_EQ(exact.combs.size(), 1u);
  ASSERT_GT(exact.removedPixels, 800);
  const CleanedScan cleaned = CleanedAt300(page, false);
  EXPECT_EQ(InkLeft(page.inkMask, cleaned.cleaned), page.inkMask.CountBlack());
  EXPECT_TRUE(cleaned.combs.empty());
}

}  // namespace
}  // namespace pelorin::scan
