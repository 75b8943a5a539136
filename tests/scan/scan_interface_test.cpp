// The scan front end's C++ interface (pelorin/scan.hpp): with `exact` the same pages
// as the interface's Clean where the front end changes nothing, the input's own grid where it
// resamples, and clear refusals of broken views.
#include "pelorin/scan.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "image/raster.h"
#include "scan_fixtures.h"

namespace pelorin {
namespace {

using scan::testing::FormPage;
using scan::testing::Resampled;

PageView ViewOf(const formgen::BitPage& page, Resolution resolution) {
  return {page.bytes(), page.width(), page.height(), page.stride(), resolution};
}

// `page` as grey pixels, ink 50 on paper 205, rows `width` bytes apart.
std::vector<std::uint8_t> GreyOf(const formgen::BitPage& page) {
  std::vector<std::uint8_t> grey;
  for (std::int32_t y = 0; y < page.height(); ++y)
    for (std::int32_t x = 0; x < page.width(); ++x) grey.push_back(page.Get(x, y) ? 50 : 205);
  return grey;
}

TEST(ScanInterface, WithExactAOneBitPageAt300DpiIsWhatCleanGives) {
  const formgen::GeneratedPage form = FormPage(5);
  const PageView view = ViewOf(form.page, {300, 300});
  const CleanResult direct = Clean(view);
  ScanSettings exact;
  exact.exact = true;
  const ScanResult scanned = CleanScan(view, exact);
  EXPECT_EQ(scanned.page, direct.page);
  EXPECT_EQ(scanned.combs, direct.combs);
  EXPECT_EQ(scanned.removedPixels, direct.removedPixels);
}

TEST(ScanInterface, AGreyPageAt150DpiComesBackOnItsOwnGridWithItsCombs) {
  const formgen::GeneratedPage form = FormPage(5);
  const formgen::BitPage half = Resampled(form.page, 150, 150);
  const std::vector<std::uint8_t> grey = GreyOf(half);
  const ImageView view{grey, half.width(), half.height(), half.width(), PixelFormat::kGrey, {150, 150}};
  ScanSettings tones;
  tones.keepTones = true;
  const ScanResult result = CleanScan(view, tones);
  EXPECT_EQ(result.page.width, half.width());
  EXPECT_EQ(result.page.height, half.height());
  EXPECT_EQ(result.page.resolution, (Resolution{150, 150}));
  const std::size_t combs300 = Clean(ViewOf(form.page, {300, 300})).combs.size();
  EXPECT_GE(4 * result.combs.size(), 3 * combs300) << "most combs found at the lower resolution too";
  EXPECT_LE(result.combs.size(), combs300);
  for (const Comb& comb : result.combs) {
    EXPECT_LT(comb.x1, half.width());
    EXPECT_LT(comb.y0, half.height());
  }
  ASSERT_EQ(result.toned.pixels.size(), grey.size());
  std::int64_t changed = 0;
  for (std::int32_t y = 0; y < half.height(); ++y)
    for (std::int32_t x = 0; x < half.width(); ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(half.width()) + x;
      if (result.toned.pixels[at] == grey[at]) continue;
      ++changed;
      EXPECT_TRUE(half.Get(x, y) && !result.page.black(x, y)) << "changed a pixel that was not removed: " << x << "," << y;
    }
  // A removed pixel the threshold took from the paper around the ink is filled with
  // paper, which it already was.
  EXPECT_GT(changed, 0);
  EXPECT_LE(changed, result.removedPixels);
}

TEST(ScanInterface, BrokenViewsAreRefused) {
  const std::vector<std::uint8_t> pixels(300, 128);
  const ImageView broken[] = {
      {{}, 10, 10, 30, PixelFormat::kRgb, {}},                  // no buffer
      {pixels, 0, 10, 10, PixelFormat::kGrey, {}},              // no width
      {pixels, 10, 10, 29, PixelFormat::kRgb, {}},              // stride shorter than a row
      {pixels, 10, 10, 40, PixelFormat::kRgba, {}},             // buffer too short
      {pixels, 70000, 1, 70000, PixelFormat::kGrey, {}},        // too wide
  };
  for (const ImageView& view : broken) {
    try {
      CleanScan(view);
      ADD_FAILURE() << "accepted a view of " << view.width << " x " << view.height;
    } catch (const CleanError& error) {
      EXPECT_EQ(error.code(), CleanError::Code::kInvalidPage) << error.what();
    }
  }
  EXPECT_THROW(CleanScan(PageView{pixels, 100, 30, 12, {}}), CleanError);  // 30 rows of 12 bytes > 300
}

}  // namespace
}  // namespace pelorin
