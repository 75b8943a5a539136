#include "threshold_candidates.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include <leptonica/allheaders.h>
#include <opencv2/imgproc.hpp>

namespace pelorin::bench {
namespace {

// Sauvola's window half-width and weight of the local deviation, for 300 dpi: the
// window spans about a sixth of an inch, wider than any stroke and narrower than the
// shading of a scan; a small weight keeps faint strokes.
constexpr int kSauvolaHalfWindow = 25;
constexpr float kSauvolaWeight = 0.1f;
// Tiles of about this many pixels a side keep Leptonica's accumulators small.
constexpr int kSauvolaTile = 1024;

// Leptonica's background map: tiles of kBackgroundTile pixels a side, from the pixels
// lighter than kBackgroundFloor when a tile has kBackgroundCount of them.
constexpr int kBackgroundTile = 16;
constexpr int kBackgroundFloor = 100;
constexpr int kBackgroundCount = 60;

// The offset below the local mean for OpenCV's threshold, and its window.
constexpr int kMeanWindow = 51;
constexpr double kMeanOffset = 18.0;

// Leptonica tells of a failed allocation only by a missing result, after printing its
// own text to standard error. The arguments given here are valid for every page, so a
// missing result is a memory shortage; the library's printing is turned off once.
[[noreturn]] void ThrowShortOfMemory() { throw std::bad_alloc(); }

void SilenceLeptonica() {
  static std::once_flag once;
  std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixHandle = std::unique_ptr<PIX, PixDeleter>;

// Leptonica keeps pixels in 32-bit words, in the machine's byte order; rows are copied
// in reading order and the words swapped into place by Leptonica itself.
PixHandle PixFromGrey(const cv::Mat& grey) {
  SilenceLeptonica();
  PixHandle pix(pixCreateNoInit(grey.cols, grey.rows, 8));
  if (!pix) ThrowShortOfMemory();
  const l_int32 wpl = pixGetWpl(pix.get());
  l_uint32* data = pixGetData(pix.get());
  for (int y = 0; y < grey.rows; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(data + static_cast<std::ptrdiff_t>(y) * wpl);
    std::memcpy(row, grey.ptr<std::uint8_t>(y), static_cast<std::size_t>(grey.cols));
    std::memset(row + grey.cols, 0, static_cast<std::size_t>(wpl) * 4 - static_cast<std::size_t>(grey.cols));
  }
  pixEndianByteSwap(pix.get());
  return pix;
}

cv::Mat InkFromPix(PIX* binary) {
  pixEndianByteSwap(binary);
  const l_int32 wpl = pixGetWpl(binary);
  const l_uint32* data = pixGetData(binary);
  const int width = static_cast<int>(pixGetWidth(binary));
  const int height = static_cast<int>(pixGetHeight(binary));
  cv::Mat ink(height, width, CV_8UC1);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(data + static_cast<std::ptrdiff_t>(y) * wpl);
    std::uint8_t* out = ink.ptr<std::uint8_t>(y);
    for (int x = 0; x < width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
  }
  return ink;
}

// Pages too small for a local window get one threshold for all.
cv::Mat GlobalOtsu(const cv::Mat& grey) {
  cv::Mat ink;
  cv::threshold(grey, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
  return ink;
}

}  // namespace

cv::Mat Sauvola(const cv::Mat& grey) {
  // Leptonica needs the window to fit a tile; small pages get a smaller window.
  const int halfWindow = std::max(2, std::min(kSauvolaHalfWindow, (std::min(grey.cols, grey.rows) - 3) / 2));
  if (std::min(grey.cols, grey.rows) < 2 * halfWindow + 3) return GlobalOtsu(grey);
  const int tilesAcross = std::max(1, grey.cols / kSauvolaTile);
  const int tilesDown = std::max(1, grey.rows / kSauvolaTile);
  PixHandle source = PixFromGrey(grey);
  PIX* binary = nullptr;
  if (pixSauvolaBinarizeTiled(source.get(), halfWindow, kSauvolaWeight, tilesAcross, tilesDown, nullptr, &binary) != 0 ||
      binary == nullptr)
    ThrowShortOfMemory();
  PixHandle owned(binary);
  return InkFromPix(binary);
}

// Leptonica stretches the contrast of tiles whose range reaches kContrastMinDiff grey
// levels (fainter tiles are paper) before Sauvola's threshold.
constexpr int kContrastMinDiff = 50;

cv::Mat ContrastNormSauvola(const cv::Mat& grey) {
  if (std::min(grey.cols, grey.rows) < 2 * kSauvolaHalfWindow + 3) return Sauvola(grey);
  PixHandle source = PixFromGrey(grey);
  PIX* binary = pixSauvolaOnContrastNorm(source.get(), kContrastMinDiff, nullptr, nullptr);
  if (binary == nullptr) ThrowShortOfMemory();
  PixHandle owned(binary);
  return InkFromPix(binary);
}

cv::Mat BackgroundNormOtsu(const cv::Mat& grey) {
  // Leptonica's Otsu on the levelled page needs tiles of at least 16 pixels.
  if (std::min(grey.cols, grey.rows) < 2 * kBackgroundTile) return GlobalOtsu(grey);
  PixHandle source = PixFromGrey(grey);
  l_int32 threshold = 0;
  PIX* binary = pixOtsuThreshOnBackgroundNorm(source.get(), nullptr, kBackgroundTile, kBackgroundTile, kBackgroundFloor,
                                              kBackgroundCount, 255, 2, 2, 0.1f, &threshold);
  if (binary == nullptr) ThrowShortOfMemory();
  PixHandle owned(binary);
  return InkFromPix(binary);
}

cv::Mat MeanOffset(const cv::Mat& grey) {
  cv::Mat ink;
  const int window = std::max(3, std::min(kMeanWindow, (std::min(grey.cols, grey.rows) - 1) | 1));
  cv::adaptiveThreshold(grey, ink, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY_INV, window, kMeanOffset);
  return ink;
}

}  // namespace pelorin::bench
