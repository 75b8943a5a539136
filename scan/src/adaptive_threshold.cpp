#include "adaptive_threshold.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "grey_page.h"
#include "map_back.h"

namespace pelorin::scan {
namespace {

// The paper level is estimated on a coarse grid of cells about kPaperCell working
// pixels (1/25 inch) a side: a cell's mean is paper wherever the cell holds no ink,
// and the brightest cell within kPaperWindow cells (about a quarter of an inch, wider
// than any stroke) is paper around every stroke.
constexpr int kPaperCell = 12;
constexpr int kPaperWindow = 7;

// Ink is what lies darker than the paper by at least kInkShare of the darkest contrast
// within kInkReach working pixels: that is the stroke's own ink level, and a blurred
// stroke's edge lies near the middle between it and the paper, so a stroke keeps its
// drawn width however light its ink, even beside print much darker than it. The share
// sits a little under the middle because ballpoint and gel strokes are lighter at the
// edge than in the core. Ink is also darker than kNoiseSpread times the spread of the
// paper's own grain (above its median), and than kFaintShare of the page's median ink
// contrast, which leaves to the paper a dropout-colour comb so faint that it would
// come out as dots no longer read as a comb. The shares were chosen on the scan
// harness (bench/scan), on its scan-style and pen-style pages: an ink share of 0.3
// or 0.5 kept less ink; a faint share of 0.3 or more lost pale pens beside black print.
constexpr double kInkShare = 0.35;
constexpr int kInkReach = 4;
constexpr double kFaintShare = 0.15;
constexpr double kNoiseSpread = 3.5;

// The paper's level on the page's own grid, from the brightest cell means near each
// pixel, smoothed so that it follows shading and not the cells' edges.
cv::Mat PaperLevel(const cv::Mat& grey, double workingPerInput) {
  const int cell = std::max(1, static_cast<int>(std::lround(kPaperCell / workingPerInput)));
  const cv::Size cells(std::max(1, grey.cols / cell), std::max(1, grey.rows / cell));
  // Whole cells only, so that OpenCV averages each cell exactly and fast; the last
  // partial cells follow their neighbours.
  const cv::Mat whole = grey(cv::Rect(0, 0, std::min(grey.cols, cells.width * cell), std::min(grey.rows, cells.height * cell)));
  cv::Mat means;
  if (cell % 2 == 0 && whole.rows == cells.height * cell) {
    // Every other row is plenty for a cell's mean and halves the reading.
    const cv::Mat halfRows(whole.rows / 2, whole.cols, CV_8UC1, whole.data, whole.step * 2);
    cv::resize(halfRows, means, cells, 0, 0, cv::INTER_AREA);
  } else {
    cv::resize(whole, means, cells, 0, 0, cv::INTER_AREA);
  }
  cv::Mat paper;
  const cv::Mat window = cv::getStructuringElement(cv::MORPH_RECT, {kPaperWindow, kPaperWindow});
  cv::dilate(means, paper, window, {-1, -1}, 1, cv::BORDER_REPLICATE);
  cv::blur(paper, paper, {kPaperWindow, kPaperWindow}, {-1, -1}, cv::BORDER_REPLICATE);
  cv::Mat level;
  cv::resize(paper, level, grey.size(), 0, 0, cv::INTER_LINEAR);
  return level;
}

// The contrast (paper level less grey) from which any pixel may be ink, 1 to 127: more
// than kNoiseSpread times the spread of the paper's own grain above its median, and
// kFaintShare of the ink's median contrast. Otsu's level tells the ink's contrasts
// from the paper's; every fourth row is plenty to count them on.
int LeastInkContrast(const cv::Mat& contrast) {
  const cv::Mat sample(contrast.rows / 4 + (contrast.rows % 4 != 0 ? 1 : 0), contrast.cols, CV_8UC1, contrast.data,
                       contrast.step * 4);
  cv::Mat split;
  const auto otsu = static_cast<int>(cv::threshold(sample, split, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));
  cv::Mat histogram;
  const int channel = 0;
  const int bins = 256;
  const float range[] = {0, 256};
  const float* ranges = range;
  cv::calcHist(&sample, 1, &channel, cv::Mat(), histogram, 1, &bins, &ranges);
  const auto counts = [&](int level) { return static_cast<double>(histogram.at<float>(level)); };
  // The ink's median contrast, and the paper's median and upper spread.
  auto quantile = [&](int from, int to, double share) {
    double inRange = 0;
    for (int i = from; i <= to; ++i) inRange += counts(i);
    double seen = 0;
    for (int i = from; i <= to; ++i) {
      seen += counts(i);
      if (seen >= share * inRange) return i;
    }
    return to;
  };
  const int ink = quantile(std::min(otsu + 1, 255), 255, 0.5);
  // The grain's spread from one and a half standard deviations above the median, far
  // enough that whole grey levels measure a smooth paper's spread.
  const int paperMedian = quantile(0, otsu, 0.5);
  const int paperHigh = quantile(0, otsu, 0.933);
  const double grain = paperMedian + kNoiseSpread * std::max(1, paperHigh - paperMedian) / 1.5;
  return std::clamp(static_cast<int>(std::lround(std::max(grain, kFaintShare * ink))), 1, 127);
}

// Grey levelled against the paper: 128 + (contrast - threshold), saturated, so that
// ink is 128 or more on any grid it is interpolated to. The threshold is each pixel's
// own: kInkShare of the darkest contrast near it, never under the least ink contrast.
cv::Mat LevelledAgainstPaper(const cv::Mat& grey, double workingPerInput) {
  cv::Mat contrast;
  cv::subtract(PaperLevel(grey, workingPerInput), grey, contrast);
  const int reach = std::max(1, static_cast<int>(std::lround(kInkReach / workingPerInput)));
  cv::Mat inkLevel;
  cv::dilate(contrast, inkLevel, cv::getStructuringElement(cv::MORPH_RECT, {2 * reach + 1, 2 * reach + 1}), {-1, -1}, 1,
             cv::BORDER_REPLICATE);
  // 128 less the threshold for each ink level, so that one table look-up and one
  // saturated addition level a pixel.
  const int least = LeastInkContrast(contrast);
  cv::Mat offsets(1, 256, CV_8UC1);
  for (int level = 0; level < 256; ++level)
    offsets.at<std::uint8_t>(level) =
        static_cast<std::uint8_t>(128 - std::clamp(static_cast<int>(std::lround(kInkShare * level)), least, 127));
  cv::LUT(inkLevel, offsets, inkLevel);
  cv::Mat levelled;
  cv::add(contrast, inkLevel, levelled);
  return levelled;
}

}  // namespace

InkPlanes ThresholdForWorkingGrid(const cv::Mat& grey, cv::Size working, WorkingGridThreshold threshold) {
  InkPlanes planes;
  if (threshold == nullptr) {
    // Levelled on the page's own grid, where it is cheapest, and interpolated to the
    // working grid: the threshold is the middle level on both.
    const cv::Mat levelled = LevelledAgainstPaper(grey, static_cast<double>(working.width) / grey.cols);
    planes.input = PackInk(levelled);
    if (working == grey.size()) {
      planes.working = planes.input;
      return planes;
    }
    cv::Mat resampled;
    cv::resize(levelled, resampled, working, 0, 0, cv::INTER_LINEAR);
    planes.working = PackInk(resampled);
    return planes;
  }
  cv::Mat workingGrey = grey;
  if (working != grey.size()) cv::resize(grey, workingGrey, working, 0, 0, cv::INTER_LINEAR);
  planes.working = PackInk(threshold(workingGrey));
  planes.input = working == grey.size() ? planes.working : MajorityOnInput(planes.working, grey.cols, grey.rows);
  return planes;
}

}  // namespace pelorin::scan
