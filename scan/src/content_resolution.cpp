#include "content_resolution.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace pelorin::scan {
namespace {

// The median height of a character-sized mark on a form page, in inches: text of 10
// to 12 points has capitals and ascenders near a tenth of an inch.
constexpr double kTypicalCharacterInches = 0.1;
// Marks smaller than this are specks, not characters, at any plausible resolution.
constexpr int kSmallestCharacter = 5;
// Fewer characters than this, or heights whose middle half spans more than this
// share of their median, give no estimate.
constexpr std::size_t kFewestCharacters = 40;
constexpr double kWidestSpread = 0.8;
constexpr double kLowestDpi = 50;
constexpr double kHighestDpi = 1200;

}  // namespace

std::optional<double> ResolutionFromContent(const cv::Mat& grey) {
  if (grey.empty()) return std::nullopt;
  cv::Mat ink;
  cv::threshold(grey, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
  cv::Mat labels;
  cv::Mat stats;
  cv::Mat centroids;
  const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
  std::vector<int> heights;
  for (int label = 1; label < count; ++label) {
    const int width = stats.at<int>(label, cv::CC_STAT_WIDTH);
    const int height = stats.at<int>(label, cv::CC_STAT_HEIGHT);
    const int area = stats.at<int>(label, cv::CC_STAT_AREA);
    if (height < kSmallestCharacter || width > 2 * height || height > 4 * width) continue;
    const double fill = static_cast<double>(area) / (static_cast<double>(width) * height);
    if (fill < 0.1 || fill > 0.9) continue;
    heights.push_back(height);
  }
  if (heights.size() < kFewestCharacters) return std::nullopt;
  std::sort(heights.begin(), heights.end());
  const double median = heights[heights.size() / 2];
  const double spread = heights[heights.size() * 3 / 4] - heights[heights.size() / 4];
  if (spread > kWidestSpread * median) return std::nullopt;
  const double dpi = median / kTypicalCharacterInches;
  if (dpi < kLowestDpi || dpi > kHighestDpi) return std::nullopt;
  return dpi;
}

}  // namespace pelorin::scan
