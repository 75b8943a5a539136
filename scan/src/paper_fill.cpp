#include "paper_fill.h"

#include <array>
#include <limits>
#include <map>

#include <opencv2/imgproc.hpp>

#include "image/raster_access.h"

namespace pelorin::scan {
namespace {

// Window sides, in pixels, tried in turn until a window holds paper.
constexpr std::array<int, 3> kWindows = {15, 45, 135};

cv::Mat ColourOf(const imaging::Raster& page) {
  if (page.bpp == 24)
    return cv::Mat(page.height, page.width, CV_8UC3, const_cast<std::uint8_t*>(page.pixels.data()),
                   static_cast<std::size_t>(page.stride()))
        .clone();
  cv::Mat colour(page.height, page.width, CV_8UC3);
  for (std::int32_t y = 0; y < page.height; ++y) {
    auto* out = colour.ptr<cv::Vec3b>(y);
    for (std::int32_t x = 0; x < page.width; ++x) {
      const imaging::RgbQuad c = imaging::PixelColour(page, x, y);
      out[x] = {c.blue, c.green, c.red};
    }
  }
  return colour;
}

std::uint8_t NearestEntry(const std::vector<imaging::RgbQuad>& palette, const cv::Vec3b& colour) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int db = palette[i].blue - colour[0];
    const int dg = palette[i].green - colour[1];
    const int dr = palette[i].red - colour[2];
    const int distance = db * db + dg * dg + dr * dr;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace

imaging::Raster FillWithPaper(const imaging::Raster& page, const cv::Mat& removed, const cv::Mat& ink) {
  imaging::Raster filled = page;
  if (cv::countNonZero(removed) == 0) return filled;

  const cv::Mat colour = ColourOf(page);
  cv::Mat grownInk;
  cv::dilate(ink, grownInk, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
  cv::Mat paperWeight;
  cv::threshold(grownInk, paperWeight, 0, 1.0, cv::THRESH_BINARY_INV);
  paperWeight.convertTo(paperWeight, CV_32F);
  cv::Mat colourF;
  colour.convertTo(colourF, CV_32FC3);
  cv::Mat weight3;
  cv::merge(std::vector<cv::Mat>{paperWeight, paperWeight, paperWeight}, weight3);
  cv::Mat weighted = colourF.mul(weight3);

  // Pixels still to fill, and for each window size the local mean of the paper.
  cv::Mat pending = removed.clone();
  cv::Mat result = colour.clone();
  for (int side : kWindows) {
    cv::Mat sum;
    cv::Mat count;
    cv::blur(weighted, sum, {side, side}, {-1, -1}, cv::BORDER_REFLECT);
    cv::blur(paperWeight, count, {side, side}, {-1, -1}, cv::BORDER_REFLECT);
    for (int y = 0; y < pending.rows; ++y) {
      std::uint8_t* todo = pending.ptr<std::uint8_t>(y);
      const auto* s = sum.ptr<cv::Vec3f>(y);
      const float* n = count.ptr<float>(y);
      auto* out = result.ptr<cv::Vec3b>(y);
      for (int x = 0; x < pending.cols; ++x) {
        if (todo[x] == 0 || n[x] <= 1e-3f) continue;
        out[x] = cv::Vec3b(cv::saturate_cast<std::uint8_t>(s[x][0] / n[x]), cv::saturate_cast<std::uint8_t>(s[x][1] / n[x]),
                           cv::saturate_cast<std::uint8_t>(s[x][2] / n[x]));
        todo[x] = 0;
      }
    }
    if (cv::countNonZero(pending) == 0) break;
  }
  if (cv::countNonZero(pending) != 0) {
    const cv::Scalar paper = cv::countNonZero(paperWeight) > 0 ? cv::mean(colour, paperWeight > 0) : cv::Scalar(255, 255, 255);
    result.setTo(paper, pending);
  }

  std::map<std::uint32_t, std::uint8_t> entries;
  for (std::int32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* todo = removed.ptr<std::uint8_t>(y);
    const auto* in = result.ptr<cv::Vec3b>(y);
    for (std::int32_t x = 0; x < page.width; ++x) {
      if (todo[x] == 0) continue;
      const cv::Vec3b c = in[x];
      if (filled.bpp == 24) {
        imaging::SetPixelColour(filled, x, y, c[2], c[1], c[0]);
        continue;
      }
      const std::uint32_t key = c[0] | c[1] << 8 | c[2] << 16;
      auto [entry, fresh] = entries.try_emplace(key, 0);
      if (fresh) entry->second = NearestEntry(filled.palette, c);
      imaging::SetPixelIndex(filled, x, y, entry->second);
    }
  }
  return filled;
}

}  // namespace pelorin::scan
