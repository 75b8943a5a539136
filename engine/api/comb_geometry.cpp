#include "api/comb_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
  for (std::int32_t moved = 0; moved < 4 * kReach && LineInk(page, end + step, top, thickness); ++moved) end += step;
  return end;
}

// The top row of the line near its end at column `end`, where `top` is the engine's
// estimate (taken at the line's end cell, where a stroke can lift it by up to a third
// of the teeth's height): over up to 128 columns from the end inwards (a skewed line
// moves by less than a row over them), leaving out the teeth, the top row that most
// columns agree on. In each column every run of ink as thick as the line votes for its
// top row, so that a stroke touching the line takes that column's vote away instead
// of moving the line, and a stroke passing above it does not hide it. The search
// reaches less than half the teeth's height either way, so that a lid or a
// neighbouring row's line never comes into it. The estimate when no column votes.
std::int32_t RefineTop(const PageView& page, const Comb& comb, std::int32_t end, std::int32_t top, std::int32_t step) {
  constexpr std::int32_t kColumns = 128;
  constexpr std::int32_t kLeastSlack = 4;
  constexpr std::int32_t kMostSlack = 16;
  const std::int32_t slack = std::clamp((comb.toothHeight - 1) / 2, kLeastSlack, kMostSlack);
  const std::int32_t columns = std::min(kColumns, comb.x1 - comb.x0 + 1);
  std::int32_t votes[2 * kMostSlack + 1] = {};
  for (std::int32_t x = end, n = 0; n < columns; ++n, x -= step) {
    const bool inTooth = std::any_of(comb.teeth.begin(), comb.teeth.end(),
                                     [x](const CombTooth& tooth) { return x >= tooth.x0 - 1 && x <= tooth.x1 + 1; });
    if (inTooth) continue;
    for (std::int32_t row = -slack; row <= slack; ++row) {
      const std::int32_t first = top + row;
      if (!Black(page, x, first) || Black(page, x, first - 1)) continue;
      std::int32_t last = first;
      while (last - first <= comb.thickness && Black(page, x, last + 1)) ++last;
      if (std::abs(last - first + 1 - comb.thickness) <= 1) ++votes[row + slack];
    }
  }
  std::int32_t best = slack;
  for (std::int32_t i = 0; i <= 2 * slack; ++i)
    if (votes[i] > votes[best] || (votes[i] == votes[best] && std::abs(i - slack) < std::abs(best - slack))) best = i;
  return votes[best] == 0 ? top : top + best - slack;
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
  comb.y0 = RefineTop(page, comb, comb.x0, comb.y0, -1);
  comb.y1 = RefineTop(page, comb, comb.x1, comb.y1, +1);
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
