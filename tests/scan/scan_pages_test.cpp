// The front end on generated scan-style pages (formgen's scan style): the content
// estimate of the resolution, and the quality of the whole path at a few resolutions,
// with floors loose enough for a small sample (bench/ measures the real figures).
#include <gtest/gtest.h>


#include "scan/clean_scan.h"
#include "scan_fixtures.h"

namespace pelorin::scan {
namespace {

using testing::Cropped;
using testing::FormPage;
using testing::ScoreOf;

TEST(ScanPages, ContentEstimateOfUntaggedCroppedGreyScansIsWithinAFifth) {
  for (const std::int32_t dpi : {100, 150, 200, 300}) {
    SCOPED_TRACE(dpi);
    formgen::ScanLook look = formgen::DrawScanLook(static_cast<std::uint64_t>(dpi), dpi);
    look.grey = true;
    look.tagged = false;
    const formgen::ScannedPage scanned = formgen::ScanFormPage(FormPage(static_cast<std::uint64_t>(dpi)), look, 1);
    const imaging::Raster page = Cropped(scanned.image);
    const PageResolution resolution = DetectResolution(page, {});
    ASSERT_EQ(resolution.x.source, ResolutionSource::kContent);
    EXPECT_NEAR(resolution.x.dpi, dpi, 0.2 * dpi);
    EXPECT_EQ(resolution.y.dpi, resolution.x.dpi);
  }
}

TEST(ScanPages, FrontEndRemovesCombsAndKeepsInkAtEveryResolution) {
  std::int64_t seed = 20;
  for (const std::int32_t dpi : {100, 150, 200, 300}) {
    SCOPED_TRACE(dpi);
    const formgen::ScanLook look = formgen::DrawScanLook(static_cast<std::uint64_t>(++seed), dpi);
    const formgen::ScannedPage scanned = formgen::ScanFormPage(FormPage(static_cast<std::uint64_t>(seed)), look, 2);
    const CleanedScan scan = CleanScan(scanned.image);
    ASSERT_TRUE(scan.ok()) << scan.error;
    const auto score = ScoreOf(scan.cleaned, scanned.rakeMask, scanned.inkMask);
    // Floors a little under what these pages measure (over 83 % and 96.8 %).
    EXPECT_GE(score.combRemoved, 0.82) << formgen::ToneName(look.tone);
    EXPECT_GE(score.inkKept, 0.96) << formgen::ToneName(look.tone);
  }
}

}  // namespace
}  // namespace pelorin::scan
