#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "pelorin/pelorin.hpp"

namespace pelorin {
namespace {

struct AxisMap {
  double scale;
  std::int32_t size;

  std::int32_t Clamp(double value) const {
    return static_cast<std::int32_t>(std::clamp(value, 0.0, static_cast<double>(size - 1)));
  }
  // The input pixel under the centre of pixel v.
  std::int32_t Point(std::int32_t v) const { return Clamp(std::floor((v + 0.5) * scale)); }
  // The first and last input pixels that pixels from..to came from.
  std::int32_t First(std::int32_t v) const { return Clamp(std::floor(v * scale)); }
  std::int32_t Last(std::int32_t v) const { return Clamp(std::ceil((v + 1) * scale) - 1); }
  std::int32_t Length(std::int32_t length) const {
    if (length <= 0) return length;
    return static_cast<std::int32_t>(std::clamp<long>(std::lround(length * scale), 1, size));
  }
};

void CheckAxis(const char* axis, double scale, std::int32_t size) {
  if (!std::isfinite(scale) || scale <= 0 || scale > kMaxPageSide)
    throw CleanError(CleanError::Code::kInvalidPage, std::string("the scale ") + axis + " of " + std::to_string(scale) +
                                                         " input pixels per cleaned pixel is not from above 0 to " +
                                                         std::to_string(kMaxPageSide));
  if (size < 1 || size > kMaxPageSide)
    throw CleanError(CleanError::Code::kInvalidPage, std::string("the input's ") +
                                                         (axis[0] == 'x' ? "width" : "height") + " of " +
                                                         std::to_string(size) + " pixels is not from 1 to " +
                                                         std::to_string(kMaxPageSide));
}

}  // namespace

Comb MapComb(const Comb& comb, GridScale scale, std::int32_t width, std::int32_t height) {
  CheckAxis("x", scale.x, width);
  CheckAxis("y", scale.y, height);
  const AxisMap across{scale.x, width};
  const AxisMap down{scale.y, height};
  Comb mapped;
  mapped.x0 = across.Point(comb.x0);
  mapped.y0 = down.Point(comb.y0);
  mapped.x1 = across.Point(comb.x1);
  mapped.y1 = down.Point(comb.y1);
  mapped.thickness = down.Length(comb.thickness);
  mapped.pitch = across.Length(comb.pitch);
  mapped.toothHeight = down.Length(comb.toothHeight);
  const double radians = comb.angleDegrees * std::numbers::pi / 180.0;
  mapped.angleDegrees = std::atan(std::tan(radians) * scale.y / scale.x) * 180.0 / std::numbers::pi;
  for (const CombTooth& tooth : comb.teeth) {
    mapped.teeth.push_back({across.First(tooth.x0), across.Last(tooth.x1), down.Length(tooth.height)});
  }
  for (const CombCell& cell : comb.cells) {
    mapped.cells.push_back({across.First(cell.x0), down.First(cell.y0), across.Last(cell.x1), down.Last(cell.y1)});
  }
  if (comb.lid)
    mapped.lid = CombLid{across.Point(comb.lid->x0), down.Point(comb.lid->y0), across.Point(comb.lid->x1),
                         down.Point(comb.lid->y1), down.Length(comb.lid->thickness)};
  return mapped;
}

}  // namespace pelorin
