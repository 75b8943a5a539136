// The pieces of ink measured from runs, against OpenCV's labelling of the same ink:
// the same boxes and areas, on packed bits of either polarity and on an 8-bit plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "grey_page.h"
#include "ink_components.h"
#include "scan_fixtures.h"

namespace pelorin::scan {
namespace {

using Measure = std::tuple<std::int32_t, std::int32_t, std::int64_t>;

std::vector<Measure> Sorted(const std::vector<InkComponent>& components) {
  std::vector<Measure> measures;
  for (const InkComponent& c : components) measures.emplace_back(c.width, c.height, c.area);
  std::sort(measures.begin(), measures.end());
  return measures;
}

std::vector<Measure> ByOpenCv(const cv::Mat& ink) {
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
  std::vector<Measure> measures;
  for (int label = 1; label < count; ++label)
    measures.emplace_back(stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT),
                          stats.at<int>(label, cv::CC_STAT_AREA));
  std::sort(measures.begin(), measures.end());
  return measures;
}

// Noise near the density at which pieces branch and merge the most, on a width that
// ends inside a word of bits, with ink in its first and last columns.
imaging::Raster Noise(std::int32_t width, std::int32_t height, double density) {
  formgen::BitPage page(width, height);
  std::mt19937 random(5);
  std::bernoulli_distribution ink(density);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (ink(random) || x == 0 || x == width - 1) page.Set(x, y);
  return testing::RasterOf(page, 0, 0);
}

// The same pixels with the palette's order and every bit inverted.
imaging::Raster Inverted(imaging::Raster page) {
  std::swap(page.palette[0], page.palette[1]);
  for (std::uint8_t& byte : page.pixels) byte = static_cast<std::uint8_t>(~byte);
  return page;
}

TEST(InkComponents, MatchOpenCvsLabelling) {
  const std::vector<imaging::Raster> pages = {
      Noise(131, 97, 0.4), Noise(64, 40, 0.45), Noise(200, 60, 0.05),
      testing::RasterOf(testing::Resampled(testing::FormPage(3).page, 100, 100), 0, 0)};
  for (const imaging::Raster& page : pages) {
    const cv::Mat ink = InkOf(page);
    const std::vector<Measure> expected = ByOpenCv(ink);
    ASSERT_GT(expected.size(), 1u);
    EXPECT_EQ(Sorted(InkComponentsOf(page)), expected) << page.width;
    EXPECT_EQ(Sorted(InkComponentsOf(Inverted(page))), expected) << page.width;
    EXPECT_EQ(Sorted(InkComponentsOf(ink)), expected) << page.width;
  }
}

TEST(InkComponents, NoneWhenBothColoursAreOne) {
  imaging::Raster page = Noise(70, 10, 0.5);
  page.palette[1] = page.palette[0];
  EXPECT_TRUE(InkComponentsOf(page).empty());
}

}  // namespace
}  // namespace pelorin::scan
