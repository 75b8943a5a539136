#include "formgen/scan_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "formgen/random.h"

namespace pelorin::formgen {
namespace {

constexpr std::int32_t kDrawnDpi = 300;
constexpr std::int32_t kLowestScanDpi = 100;
constexpr std::int32_t kHighestScanDpi = 300;

struct Tint {
  std::uint8_t blue, green, red;
};
// Tinted papers, full strength; a scan darkens them a little.
constexpr std::array<Tint, 4> kTints = {{{205, 235, 250}, {250, 232, 218}, {228, 222, 250}, {222, 245, 226}}};

// Ink coverage of `page` (1 for black) as a float plane.
cv::Mat Coverage(const BitPage& page) {
  cv::Mat plane(page.height(), page.width(), CV_32F);
  for (std::int32_t y = 0; y < page.height(); ++y) {
    float* out = plane.ptr<float>(y);
    const std::uint8_t* in = page.Row(y);
    for (std::int32_t x = 0; x < page.width(); ++x) out[x] = (in[x >> 3] & (0x80 >> (x & 7))) != 0 ? 1.0f : 0.0f;
  }
  return plane;
}

// A mask at `size`: pixels at least half covered by the set pixels of `page`.
BitPage HalfCovered(const BitPage& page, cv::Size size) {
  cv::Mat share;
  cv::resize(Coverage(page), share, size, 0, 0, cv::INTER_AREA);
  BitPage mask(size.width, size.height);
  for (int y = 0; y < size.height; ++y) {
    const float* in = share.ptr<float>(y);
    for (int x = 0; x < size.width; ++x)
      if (in[x] >= 0.5f) mask.Set(x, y);
  }
  return mask;
}

}  // namespace

std::string_view ToneName(InkTone tone) {
  switch (tone) {
    case InkTone::kBlack:
      return "black";
    case InkTone::kBlue:
      return "blue";
    case InkTone::kFaint:
      return "faint";
  }
  return "?";
}

ScanLook DrawScanLook(std::uint64_t seed, std::int32_t dpi) {
  Random random(seed);
  ScanLook look;
  look.dpi = dpi;
  const bool tinted = random.Chance(0.5);
  const double light = random.Real(0.82, 0.98);
  if (tinted) {
    const Tint tint = kTints[static_cast<std::size_t>(random.Between(0, static_cast<std::int32_t>(kTints.size()) - 1))];
    look.paper[0] = static_cast<std::uint8_t>(std::lround(tint.blue * light));
    look.paper[1] = static_cast<std::uint8_t>(std::lround(tint.green * light));
    look.paper[2] = static_cast<std::uint8_t>(std::lround(tint.red * light));
  } else {
    const auto grey = static_cast<std::uint8_t>(std::lround(250 * light));
    look.paper[0] = look.paper[1] = look.paper[2] = grey;
  }
  const std::int32_t tone = random.Between(0, 2);
  look.tone = static_cast<InkTone>(tone);
  if (look.tone == InkTone::kBlack) {
    const auto grey = static_cast<std::uint8_t>(random.Between(10, 60));
    look.ink[0] = look.ink[1] = look.ink[2] = grey;
  } else if (look.tone == InkTone::kBlue) {
    look.ink[0] = static_cast<std::uint8_t>(random.Between(130, 190));
    look.ink[1] = static_cast<std::uint8_t>(random.Between(40, 80));
    look.ink[2] = static_cast<std::uint8_t>(random.Between(20, 50));
  } else {
    const std::int32_t contrast = random.Between(60, 100);
    for (int c = 0; c < 3; ++c) look.ink[c] = static_cast<std::uint8_t>(std::max(0, look.paper[c] - contrast));
  }
  look.grey = !tinted && look.tone != InkTone::kBlue && random.Chance(0.5);
  look.blur = random.Real(0.5, 1.2);
  look.shading = random.Real(0.0, 0.12);
  look.noise = random.Real(2.0, 8.0);
  look.jpeg = random.Chance(0.5);
  look.jpegQuality = random.Between(70, 92);
  look.tagged = random.Chance(0.5);
  return look;
}

ScannedPage ScanFormPage(const GeneratedPage& page, const ScanLook& look, std::uint64_t noiseSeed) {
  ScannedPage scan;
  if (look.dpi < kLowestScanDpi || look.dpi > kHighestScanDpi || page.page.empty()) return scan;
  const cv::Size size(static_cast<int>(std::lround(page.page.width() * static_cast<double>(look.dpi) / kDrawnDpi)),
                      static_cast<int>(std::lround(page.page.height() * static_cast<double>(look.dpi) / kDrawnDpi)));

  cv::Mat coverage = Coverage(page.page);
  cv::GaussianBlur(coverage, coverage, cv::Size(0, 0), look.blur);
  if (size != coverage.size()) cv::resize(coverage, coverage, size, 0, 0, cv::INTER_AREA);

  cv::Mat noise(size, CV_32F);
  cv::RNG rng(noiseSeed);
  rng.fill(noise, cv::RNG::NORMAL, 0.0, look.noise);

  const int channels = look.grey ? 1 : 3;
  imaging::Raster& image = scan.image;
  image.width = size.width;
  image.height = size.height;
  image.bpp = look.grey ? 8 : 24;
  if (look.grey)
    for (int i = 0; i < 256; ++i) image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0});
  image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
  image.xdpi = image.ydpi = look.tagged ? look.dpi : 0;
  image.xdpiFromFile = image.ydpiFromFile = look.tagged;
  for (int y = 0; y < size.height; ++y) {
    const float* c = coverage.ptr<float>(y);
    const float* n = noise.ptr<float>(y);
    std::uint8_t* out = image.row(y);
    for (int x = 0; x < size.width; ++x) {
      const double shade = 1.0 - look.shading * x / size.width;
      for (int k = 0; k < channels; ++k) {
        const double paper = look.paper[k] * shade;
        const double value = paper + (look.ink[k] - paper) * std::clamp(c[x], 0.0f, 1.0f) + n[x];
        out[channels * x + k] = cv::saturate_cast<std::uint8_t>(value);
      }
    }
  }
  scan.rakeMask = HalfCovered(page.rakeMask, size);
  scan.inkMask = HalfCovered(page.inkMask, size);
  scan.inkMask.Subtract(scan.rakeMask);
  return scan;
}

}  // namespace pelorin::formgen
