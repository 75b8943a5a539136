// The tool on scans: exactness of 1-bit pages, low-resolution grey pages at their own
// size, and --keep-tones.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "image/codecs/png_codec.h"
#include "shared/engine_oracle.h"
#include "support/run_tool.h"
#include "support/test_images.h"

namespace pelorin::test {
namespace {

// `grey` (8 bits) at half its size, each pixel the mean of a 2 x 2 block: a 150-dpi
// scan of a 300-dpi page.
imaging::Raster HalfSize(const imaging::Raster& grey) {
  imaging::Raster half = grey;
  // Integer division drops an odd last column or row, so 2 * x + 1 and 2 * y + 1 below stay inside
  // `grey`.
  half.width = grey.width / 2;
  half.height = grey.height / 2;
  half.xdpi = half.ydpi = grey.xdpi / 2;
  // The stride follows from the width, so the buffer can be sized only after the new width is set.
  half.pixels.assign(static_cast<std::size_t>(half.stride() * half.height), 0);
  // Adding 2 before dividing by 4 rounds to the nearest value: 200, 200, 200 and 199 sum to 799,
  // and 801 / 4 gives 200 where 799 / 4 would give 199.
  for (std::int32_t y = 0; y < half.height; ++y)
    for (std::int32_t x = 0; x < half.width; ++x)
      half.row(y)[x] = static_cast<std::uint8_t>((grey.row(2 * y)[2 * x] + grey.row(2 * y)[2 * x + 1] +
                                                  grey.row(2 * y + 1)[2 * x] + grey.row(2 * y + 1)[2 * x + 1] + 2) / 4);
  return half;
}

TEST(Scans, WithExactOneBitPagesAt300DpiOrUntaggedAreTheEngineResult) {
  TempFolder folder;
  imaging::Raster page = BlankPage(1200, 500);
  DrawComb(page, 40, 60);
  DrawComb(page, 700, 300);
  // Taken while the page still has its resolution, before it is set to 0 below. The one result
  // serves for both files, so the untagged page must be treated as a 300-dpi one.
  const imaging::Raster expected = EngineResult(page);
  SavePng(folder / "tagged.png", page);
  page.xdpi = page.ydpi = 0;  // written without pHYs
  SavePng(folder / "untagged.png", page);
  const ToolRun run = RunPelorin({"--exact", "tagged.png", "untagged.png"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"tagged-clean.png", "untagged-clean.png"}) {
    const imaging::Raster cleaned = Load(folder / name).GetRaster();
    EXPECT_TRUE(SamePicture(cleaned, expected)) << name;
  }
}

TEST(Scans, GreyPageAt150DpiComesBackAtItsOwnSizeAndResolution) {
  TempFolder folder;
  // Drawn at twice the size the tool will see: 800 x 240 halves to the 400 x 120 pixels expected
  // below.
  imaging::Raster mono = BlankPage(800, 240);
  DrawComb(mono, 40, 100);
  const imaging::Raster grey = HalfSize(GreyVersion(mono, 60, 200));
  SavePng(folder / "scan.png", grey);
  const ToolRun run = RunPelorin({"scan.png", "--diff", "scan-diff.png", "--report", "scan.json"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const imaging::CxImage cleaned = Load(folder / "scan-clean.png");
  EXPECT_EQ(cleaned.GetBpp(), 1);
  EXPECT_EQ(cleaned.GetWidth(), 400u);
  EXPECT_EQ(cleaned.GetHeight(), 120u);
  EXPECT_EQ(cleaned.GetXDPI(), 150);
  EXPECT_EQ(cleaned.GetYDPI(), 150);
  const imaging::CxImage overlay = Load(folder / "scan-diff.png");
  EXPECT_EQ(overlay.GetWidth(), 400u);
  EXPECT_EQ(overlay.GetXDPI(), 150);
  // The report is in the 150-dpi page's own pixels: the comb drawn at 300 dpi from
  // (39, 120) to (399, 122) with teeth every 30 columns, halved.
  const nlohmann::json report = nlohmann::json::parse(ReadText(folder / "scan.json"));
  const nlohmann::json& page = report["pages"][0];
  EXPECT_EQ(page["width"], 400);
  EXPECT_EQ(page["height"], 120);
  EXPECT_EQ(page["dpi"], nlohmann::json::parse("[150, 150]"));
  // This must stop the test on failure, since indexing an empty constant JSON array with [0] is
  // undefined.
  ASSERT_EQ(page["combs"].size(), 1u) << page.dump();
  const nlohmann::json& comb = page["combs"][0];
  EXPECT_NEAR(comb["x0"].get<int>(), 19, 2);
  EXPECT_NEAR(comb["x1"].get<int>(), 199, 2);
  EXPECT_NEAR(comb["y0"].get<int>(), 60, 2);
  EXPECT_NEAR(comb["pitch"].get<int>(), 15, 1);
  EXPECT_EQ(comb["teeth"].size(), 12u);
  // The comb is gone: its band (rows 60-61 at 150 dpi) keeps ink only under the stroke.
  for (std::int32_t x = 40; x < 190; ++x) {
    // The stroke crosses the band at columns 107 to 111, which are 214 to 223 on the full-size
    // page. Ink there is neither demanded nor refused.
    if (x < 107 || x > 111) {
      EXPECT_FALSE(IsInk(cleaned.GetRaster(), x, 60)) << x;
    }
  }
}

TEST(Scans, KeepTonesChangesOnlyPixelsTheOverlayShowsRemoved) {
  TempFolder folder;
  imaging::Raster mono = BlankPage(800, 240);
  DrawComb(mono, 40, 100);
  const imaging::Raster grey = HalfSize(GreyVersion(mono, 60, 200));
  SavePng(folder / "scan.png", grey);
  const ToolRun run = RunPelorin({"scan.png", "--keep-tones", "--diff", "scan-diff.png"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const imaging::CxImage toned = Load(folder / "scan-clean.png");
  // The loop below reads one byte per pixel and 400 pixels per row, so a wrong depth or width has
  // to end the test here.
  ASSERT_EQ(toned.GetBpp(), 8);
  ASSERT_EQ(toned.GetWidth(), 400u);
  const imaging::Raster overlay = Load(folder / "scan-diff.png").GetRaster();
  int changed = 0;
  for (std::int32_t y = 0; y < grey.height; ++y)
    for (std::int32_t x = 0; x < grey.width; ++x) {
      const std::uint8_t before = grey.row(y)[x];
      const std::uint8_t after = toned.GetRaster().row(y)[x];
      // The overlay has three bytes per pixel. A removed pixel is marked by 255 in the third byte
      // and 0 in the first two.
      const std::uint8_t* o = overlay.row(y) + 3 * x;
      const bool removed = o[2] == 255 && o[1] == 0 && o[0] == 0;
      if (!removed) {
        // Stops at the first difference, where a check that went on could report up to 400 x 120 =
        // 48000 pixels.
        ASSERT_EQ(after, before) << x << "," << y;
      } else {
        EXPECT_GE(after, 190) << x << "," << y;  // the paper around it
        ++changed;
      }
    }
  // Without this, an overlay that marks nothing and a page left as it was would pass the loop.
  EXPECT_GT(changed, 200);
}

TEST(Scans, APageTooLargeOnceResampledFailsAloneAndLeavesNothing) {
  // At 1 dpi a 400 x 120 page would be 120000 x 36000 pixels at 300 dpi.
  TempFolder folder;
  SavePng(folder / "form.png", CombPage());
  const ToolRun tiny = RunPelorin({"--dpi", "1", "form.png"}, folder.path());
  EXPECT_EQ(tiny.status, 1);
  EXPECT_NE(tiny.err.find("too large"), std::string::npos) << tiny.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "form-clean.png"));
  // The same file at 300 dpi succeeds, so the failure above came from the resolution alone. No
  // --force is needed, as the failed run left no output in the way.
  const ToolRun fine = RunPelorin({"--dpi", "300", "form.png"}, folder.path());
  EXPECT_EQ(fine.status, 0) << fine.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "form-clean.png"));
}

}  // namespace
}  // namespace pelorin::test
