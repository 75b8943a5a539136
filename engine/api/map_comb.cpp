#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "pelorin/pelorin.hpp"

namespace pelorin {
namespace {

struct Span {
  std::int32_t first;
  std::int32_t last;
};

struct AxisMap {
  double scale;
  std::int32_t size;

  std::int32_t Clamp(double value) const {
    return static_cast<std::int32_t>(std::clamp(value, 0.0, static_cast<double>(size - 1)));
  }
  // The input pixel under the centre of pixel v.
  std::int32_t Point(std::int32_t v) const { return Clamp(std::floor((v + 0.5) * scale)); }
  // The input pixels whose centres lie on pixels from..to: a run of ink as wide as it
  // was drawn, however the resampling split its edge pixels.
  Span Centred(std::int32_t from, std::int32_t to) const {
    return AtLeastTheMiddle(Clamp(std::ceil(from * scale - 0.5)), Clamp(std::ceil((to + 1.0) * scale - 0.5) - 1), from, to);
  }
  // The input pixels wholly on pixels from..to: the space between runs of ink never
  // takes a pixel that is partly theirs.
  Span Inner(std::int32_t from, std::int32_t to) const {
    return AtLeastTheMiddle(Clamp(std::ceil(from * scale)), Clamp(std::floor((to + 1.0) * scale) - 1), from, to);
  }
  // first..last, or, when pixels from..to hold no input pixel so, the one under their
  // middle.
  Span AtLeastTheMiddle(std::int32_t first, std::int32_t last, std::int32_t from, std::int32_t to) const {
    if (first <= last) return {first, last};
    const std::int32_t middle = Clamp(std::floor(((static_cast<double>(from) + to) / 2 + 0.5) * scale));
    return {middle, middle};
  }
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
    const Span columns = across.Centred(tooth.x0, tooth.x1);
    mapped.teeth.push_back({columns.first, columns.last, down.Length(tooth.height)});
  }
  for (const CombCell& cell : comb.cells) {
    const Span columns = across.Inner(cell.x0, cell.x1);
    const Span rows = down.Inner(cell.y0, cell.y1);
    mapped.cells.push_back({columns.first, rows.first, columns.last, rows.last});
  }
  if (comb.lid)
    mapped.lid = CombLid{across.Point(comb.lid->x0), down.Point(comb.lid->y0), across.Point(comb.lid->x1),
                         down.Point(comb.lid->y1), down.Length(comb.lid->thickness)};
  return mapped;
}

}  // namespace pelorin
