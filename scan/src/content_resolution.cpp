#include "content_resolution.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ink_components.h"

namespace pelorin::scan {
namespace {

// The typical height of a character-sized mark on a form page, in inches: the
// capitals and ascenders of text of 9 to 12 points. Measured, the print of generated
// forms gives 0.08 and real forms near 0.1; 0.09 meets both within 12 %.
constexpr double kTypicalCharacterInches = 0.09;
// Marks smaller than this are specks, not characters, at any plausible resolution.
constexpr int kSmallestCharacter = 5;
// Fewer characters than this give no estimate; nor does a page on which no one height
// is shared, within kBand either way, by kFewestInBand characters and by kLeastShare of
// all of them.
constexpr std::size_t kFewestCharacters = 40;
constexpr double kBand = 1.2;
constexpr std::size_t kFewestInBand = 20;
constexpr double kLeastShare = 0.3;
constexpr double kLowestDpi = 50;
constexpr double kHighestDpi = 1200;

// The share of a page's pixels, darkest first, that stands for its ink's level.
constexpr double kInkLevelShare = 0.01;

struct GreyLevels {
  double paper;  // the median
  double ink;    // the level under which kInkLevelShare of the pixels lie
};

GreyLevels LevelsOf(const cv::Mat& grey) {
  // Four tables in turn, so that a run of equal levels does not wait on one counter.
  std::array<std::array<std::int64_t, 256>, 4> partial{};
  for (int y = 0; y < grey.rows; ++y) {
    const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
    int x = 0;
    for (; x + 4 <= grey.cols; x += 4) {
      ++partial[0][row[x]];
      ++partial[1][row[x + 1]];
      ++partial[2][row[x + 2]];
      ++partial[3][row[x + 3]];
    }
    for (; x < grey.cols; ++x) ++partial[0][row[x]];
  }
  std::array<std::int64_t, 256> counts{};
  for (std::size_t level = 0; level < counts.size(); ++level)
    counts[level] = partial[0][level] + partial[1][level] + partial[2][level] + partial[3][level];
  const auto total = static_cast<double>(grey.total());
  const auto level = [&](double share) {
    double below = 0;
    for (int value = 0; value < 256; ++value)
      if ((below += static_cast<double>(counts[static_cast<std::size_t>(value)])) >= share * total) return value;
    return 255;
  };
  return {static_cast<double>(level(0.5)), static_cast<double>(level(kInkLevelShare))};
}

// The resolution that the height most of the page's characters share gives.
std::optional<double> ResolutionFromComponents(const std::vector<InkComponent>& components) {
  std::vector<int> heights;
  for (const InkComponent& component : components) {
    const int width = component.width;
    const int height = component.height;
    if (height < kSmallestCharacter || width > 2 * height || height > 4 * width) continue;
    const double fill = static_cast<double>(component.area) / (static_cast<double>(width) * height);
    if (fill < 0.1 || fill > 0.9) continue;
    heights.push_back(height);
  }
  if (heights.size() < kFewestCharacters) return std::nullopt;
  std::sort(heights.begin(), heights.end());
  // The print's height is the one most characters share: the body of text and labels,
  // not the few headings nor the handwriting, however much of the page they fill.
  std::size_t bandFirst = 0;
  std::size_t bandLast = 0;
  for (std::size_t first = 0, last = 0, centre = 0; centre < heights.size(); ++centre) {
    while (heights[first] * kBand < heights[centre]) ++first;
    while (last + 1 < heights.size() && heights[last + 1] <= heights[centre] * kBand) ++last;
    if (last - first > bandLast - bandFirst) bandFirst = first, bandLast = last;
  }
  const std::size_t inBand = bandLast - bandFirst + 1;
  if (inBand < kFewestInBand || static_cast<double>(inBand) < kLeastShare * static_cast<double>(heights.size()))
    return std::nullopt;
  const double median = heights[bandFirst + inBand / 2];
  const double dpi = median / kTypicalCharacterInches;
  if (dpi < kLowestDpi || dpi > kHighestDpi) return std::nullopt;
  return dpi;
}

}  // namespace

std::optional<double> ResolutionFromContent(const cv::Mat& grey) {
  if (grey.empty()) return std::nullopt;
  cv::Mat ink;
  const double otsu = cv::threshold(grey, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
  // On faint print over grainy paper Otsu's level lies in the grain, within a quarter
  // of the way from the paper's level to the ink's, and the grain's specks would pass
  // for characters: ink is then what lies darker than halfway.
  const GreyLevels levels = LevelsOf(grey);
  if (otsu > levels.paper - (levels.paper - levels.ink) / 4)
    cv::threshold(grey, ink, (levels.paper + levels.ink) / 2, 255, cv::THRESH_BINARY_INV);
  return ResolutionFromComponents(InkComponentsOf(ink));
}

std::optional<double> ResolutionFromContent(const imaging::Raster& oneBit) {
  return ResolutionFromComponents(InkComponentsOf(oneBit));
}

}  // namespace pelorin::scan
