#include "pdf/page_layout.h"

#include <cmath>
#include <utility>

#include "image/codecs/tiff_orientation.h"

namespace pelorin::pdf {
namespace {

constexpr double kPointsPerInch = 72.0;

double SnappedToWhole(double value) {
  const double whole = std::round(value);
  return std::abs(value - whole) < 0.01 ? whole : value;
}

}  // namespace

PageLayout LayoutForImage(const imaging::Raster& image) {
  const double xdpi = image.xdpi > 0 ? image.xdpi : 96.0;
  const double ydpi = image.ydpi > 0 ? image.ydpi : 96.0;
  const double width = image.width * kPointsPerInch / xdpi;
  const double height = image.height * kPointsPerInch / ydpi;
  PageLayout layout;
  layout.mediaBox = {0, 0, width, height};
  layout.imageMatrix = {width, 0, 0, height, 0, 0};
  return layout;
}

Matrix UprightMatrix(const Box& box, int rotate) {
  const auto [x0, y0, x1, y1] = box;
  const double w = x1 - x0;
  const double h = y1 - y0;
  switch (((rotate % 360) + 360) % 360) {
    case 90: return {0, h, -w, 0, x1, y0};
    case 180: return {-w, 0, 0, -h, x1, y1};
    case 270: return {0, -h, w, 0, x0, y1};
    default: return {w, 0, 0, h, x0, y0};
  }
}

std::optional<ImageResolution> ResolutionOnPage(const Matrix& matrix, double userUnit, int width, int height) {
  const double across = std::hypot(matrix[0], matrix[1]) * userUnit / kPointsPerInch;
  const double down = std::hypot(matrix[2], matrix[3]) * userUnit / kPointsPerInch;
  if (!(across > 0) || !(down > 0) || !std::isfinite(across) || !std::isfinite(down)) return std::nullopt;
  const ImageResolution resolution{SnappedToWhole(width / across), SnappedToWhole(height / down)};
  if (!(resolution.x >= 1 && resolution.x <= 100000 && resolution.y >= 1 && resolution.y <= 100000)) return std::nullopt;
  return resolution;
}

int QuarterTurnsToView(const Matrix& matrix, int rotate) {
  // The image's x axis on the page; y up in user space. An unturned image has it
  // pointing right; pointing down means the image is turned clockwise a quarter.
  const double angle = std::atan2(matrix[1], matrix[0]);  // counterclockwise, radians
  const int counterclockwise = static_cast<int>(std::lround(angle / (M_PI / 2)));
  const int clockwise = ((-counterclockwise % 4) + 4) % 4;
  return (clockwise + ((rotate / 90) % 4 + 4)) % 4;
}

imaging::Raster Turned(imaging::Raster image, int quarterTurns) {
  // The TIFF orientations that turn clockwise by one, two and three quarters.
  constexpr int kClockwise[] = {1, 6, 3, 8};
  return imaging::tiff_detail::OrientedForViewing(std::move(image), kClockwise[((quarterTurns % 4) + 4) % 4]);
}

}  // namespace pelorin::pdf
