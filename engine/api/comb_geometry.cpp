#include "api/comb_geometry.h"

#include <algorithm>
#include <cmath>

namespace pelorin {
namespace {

bool Black(const PageView& page, std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
  return (page.bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.stride) + static_cast<std::size_t>(x / 8)] &
          (0x80u >> (x % 8))) != 0;
}

// True when column x holds ink of a line whose top row is `top` and which is
// `thickness` rows thick, allowing one row of slope either way.
bool LineInk(const PageView& page, std::int32_t x, std::int32_t top, std::int32_t thickness) {
  for (std::int32_t y = top - 1; y <= top + thickness; ++y) {
    if (Black(page, x, y)) return true;
  }
  return false;
}

// The end of the line near column x, going outwards by `step` (-1 left, +1 right):
// first back inwards to ink when x has none, then outwards while the next column has
// ink. The search stays within the 8 columns either way by which the engine's ends
// can be off, and a little more for slope.
std::int32_t RefineEnd(const PageView& page, std::int32_t x, std::int32_t top, std::int32_t thickness, std::int32_t step) {
  constexpr std::int32_t kReach = 12;
  std::int32_t end = x;
  for (std::int32_t moved = 0; moved < kReach && !LineInk(page, end, top, thickness); ++moved) end -= step;
  if (!LineInk(page, end, top, thickness)) return x;
  for (std::int32_t moved = 0; moved < 2 * kReach && LineInk(page, end + step, top, thickness); ++moved) end += step;
  return end;
}

Comb CombOfRake(const RakeRecord& rake, const PageView& page) {
  // WorkImage column c is picture column width - 1 - c; rows are the same. The line
  // record's x0 lies 8 columns left of its first pixel and x1 one past its last; its
  // y0 and y1 are the rows just above its ink at its left and right end.
  const std::int32_t last = page.width - 1;
  Comb comb;
  comb.thickness = rake.lineThickness;
  comb.pitch = rake.pitch;
  comb.toothHeight = rake.toothHeight;
  comb.angleDegrees = rake.angleDegrees == 0.0 ? 0.0 : -rake.angleDegrees;
  comb.y0 = rake.y1 + 1;
  comb.y1 = rake.y0 + 1;
  comb.x0 = RefineEnd(page, last - (rake.x1 - 1), comb.y0, comb.thickness, -1);
  comb.x1 = RefineEnd(page, last - (rake.x0 + 8), comb.y1, comb.thickness, +1);
  for (std::int32_t i = rake.toothCount - 1; i >= 0; --i) {
    const ToothSpan& tooth = rake.teeth[i];
    comb.teeth.push_back({last - tooth.end, last - tooth.start, tooth.height});
  }
  const double slope = comb.x1 > comb.x0 ? static_cast<double>(comb.y1 - comb.y0) / (comb.x1 - comb.x0) : 0.0;
  for (std::size_t i = 0; i + 1 < comb.teeth.size(); ++i) {
    const std::int32_t x0 = comb.teeth[i].x1 + 1;
    const std::int32_t x1 = comb.teeth[i + 1].x0 - 1;
    if (x1 < x0) continue;
    const std::int32_t base = comb.y0 + static_cast<std::int32_t>(std::lround(((x0 + x1) / 2.0 - comb.x0) * slope));
    comb.cells.push_back({x0, std::max(base - comb.toothHeight, 0), x1, std::max(base - 1, 0)});
  }
  return comb;
}

}  // namespace

std::vector<Comb> CombsOnPicture(const RakeRecord* rakes, const PageView& original) {
  std::vector<Comb> combs;
  for (const RakeRecord* rake = rakes; rake != nullptr; rake = rake->next) combs.push_back(CombOfRake(*rake, original));
  return combs;
}

}  // namespace pelorin
