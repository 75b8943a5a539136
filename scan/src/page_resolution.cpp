#include "scan/page_resolution.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content_resolution.h"
#include "grey_page.h"

namespace pelorin::scan {
namespace {

struct PaperSize {
  double widthInches;  // the shorter side
  double heightInches;
};

constexpr double kMmPerInch = 25.4;
constexpr std::array<PaperSize, 5> kPaperSizes = {{
    {297.0 / kMmPerInch, 420.0 / kMmPerInch},  // A3
    {210.0 / kMmPerInch, 297.0 / kMmPerInch},  // A4
    {148.0 / kMmPerInch, 210.0 / kMmPerInch},  // A5
    {8.5, 11.0},                               // Letter
    {8.5, 14.0},                               // Legal
}};
constexpr double kPaperTolerance = 0.015;
// Resolutions scanners and fax machines are set to; they decide between paper sizes of
// one shape.
constexpr std::array<double, 8> kCommonDpi = {75, 100, 150, 200, 240, 300, 400, 600};

double DistanceToCommonDpi(double dpi) {
  double best = 1e9;
  for (double common : kCommonDpi) best = std::min(best, std::abs(dpi - common) / common);
  return best;
}

AxisResolution Known(double dpi, ResolutionSource source) { return {dpi, source}; }

}  // namespace

PageResolution ResolutionFromTags(const imaging::Raster& page) {
  PageResolution resolution;
  const bool xTagged = page.xdpiFromFile && page.xdpi > 0 && std::isfinite(page.xdpi);
  const bool yTagged = page.ydpiFromFile && page.ydpi > 0 && std::isfinite(page.ydpi);
  if ((xTagged && page.width / page.xdpi > kPlaceholderInches) ||
      (yTagged && page.height / page.ydpi > kPlaceholderInches))
    return resolution;
  if (xTagged) resolution.x = Known(page.xdpi, ResolutionSource::kFile);
  if (yTagged) resolution.y = Known(page.ydpi, ResolutionSource::kFile);
  return resolution;
}

std::optional<double> ResolutionFromPaperSize(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const double shorter = std::min(width, height);
  const double longer = std::max(width, height);
  std::optional<double> best;
  for (const PaperSize& paper : kPaperSizes) {
    const double across = shorter / paper.widthInches;
    const double along = longer / paper.heightInches;
    if (std::abs(across - along) > kPaperTolerance * std::max(across, along)) continue;
    const double dpi = (across + along) / 2;
    if (!best || DistanceToCommonDpi(dpi) < DistanceToCommonDpi(*best)) best = dpi;
  }
  return best;
}

PageResolution DetectResolution(const imaging::Raster& page, Resolution given) {
  if (given.x > 0 && given.y > 0)
    return {Known(given.x, ResolutionSource::kGiven), Known(given.y, ResolutionSource::kGiven)};
  PageResolution resolution = ResolutionFromTags(page);
  if (page.bpp == 1 || resolution.x.known() || resolution.y.known()) return resolution;
  if (const auto paper = ResolutionFromPaperSize(page.width, page.height)) {
    resolution.x = resolution.y = Known(*paper, ResolutionSource::kPaperSize);
    return resolution;
  }
  if (const auto content = ResolutionFromContent(GreyOf(page)))
    resolution.x = resolution.y = Known(*content, ResolutionSource::kContent);
  return resolution;
}

}  // namespace pelorin::scan
