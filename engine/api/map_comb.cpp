#include <algorithm>
#include <cmath>
#include <numbers>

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
  // The first and last input pixels whose centres lie on pixels from..to: a run of ink
  // as wide as it was drawn, however the resampling split its edge pixels. A run
  // narrower than an input pixel keeps the pixel under its own centre.
  std::int32_t CentreFirst(std::int32_t from, std::int32_t to) const {
    return std::min(Clamp(std::ceil(from * scale - 0.5)), Point((from + to) / 2));
  }
  std::int32_t CentreLast(std::int32_t from, std::int32_t to) const {
    return std::max(Clamp(std::ceil((to + 1) * scale - 0.5) - 1), Point((from + to) / 2));
  }
  // The first and last input pixels wholly on pixels from..to: the space between runs
  // of ink never takes a pixel that is partly theirs. A space narrower than an input
  // pixel keeps the pixel under its own centre.
  std::int32_t InnerFirst(std::int32_t from, std::int32_t to) const {
    return std::min(Clamp(std::ceil(from * scale)), Point((from + to) / 2));
  }
  std::int32_t InnerLast(std::int32_t from, std::int32_t to) const {
    return std::max(Clamp(std::floor((to + 1) * scale) - 1), Point((from + to) / 2));
  }
  std::int32_t Length(std::int32_t length) const {
    if (length <= 0) return length;
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(length * scale)));
  }
};

}  // namespace

Comb MapComb(const Comb& comb, GridScale scale, std::int32_t width, std::int32_t height) {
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
    mapped.teeth.push_back(
        {across.CentreFirst(tooth.x0, tooth.x1), across.CentreLast(tooth.x0, tooth.x1), down.Length(tooth.height)});
  }
  for (const CombCell& cell : comb.cells) {
    mapped.cells.push_back({across.InnerFirst(cell.x0, cell.x1), down.InnerFirst(cell.y0, cell.y1),
                            across.InnerLast(cell.x0, cell.x1), down.InnerLast(cell.y0, cell.y1)});
  }
  if (comb.lid)
    mapped.lid = CombLid{across.Point(comb.lid->x0), down.Point(comb.lid->y0), across.Point(comb.lid->x1),
                         down.Point(comb.lid->y1), down.Length(comb.lid->thickness)};
  return mapped;
}

}  // namespace pelorin
