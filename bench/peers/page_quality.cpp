/*
 * Scores a cleaned page against the generator's own masks of comb pixels and other ink.
 * MakeStrokeMasks derives from those masks the ink most at risk, and MeasureQuality counts how
 * much of each group is still black in the result. The stroke masks depend on the generated page
 * alone, so one set serves every result for that page. Counts add up over pages, and shares are
 * taken from the sums.
 */
#include "peers/page_quality.h"

#include <bit>
#include <vector>

namespace pelorin::bench {
namespace {

using formgen::BitPage;

// Black pixels of `a` that are also black in `b`.
std::int64_t CountBoth(const BitPage& a, const BitPage& b) {
  std::int64_t count = 0;
  const auto& x = a.bytes();
  const auto& y = b.bytes();
  // Compares byte by byte over the length of `a`, so both pages must have the same size.
  for (std::size_t k = 0; k < x.size(); ++k) count += std::popcount(static_cast<unsigned>(x[k] & y[k]));
  return count;
}

// `mask` grown by `reach` pixels in every direction (a square neighbourhood).
BitPage Grown(const BitPage& mask, std::int32_t reach) {
  // Grows sideways into one page, then up and down into another; with a reach of 1 a single pixel
  // becomes 3 by 3. Writing to separate pages keeps freshly grown pixels from growing again.
  BitPage wide(mask.width(), mask.height());
  for (std::int32_t y = 0; y < mask.height(); ++y)
    for (std::int32_t x = 0; x < mask.width(); ++x)
      if (mask.Get(x, y)) wide.FillRect(x - reach, y, x + reach, y);
  BitPage grown(mask.width(), mask.height());
  for (std::int32_t y = 0; y < mask.height(); ++y) {
    for (std::int32_t dy = -reach; dy <= reach; ++dy) {
      if (y + dy < 0 || y + dy >= mask.height()) continue;
      const std::uint8_t* from = wide.Row(y + dy);
      std::uint8_t* to = grown.Row(y);
      for (std::int32_t k = 0; k < mask.stride(); ++k) to[k] |= from[k];
    }
  }
  return grown;
}

// The 8-connected pieces of `ink` that have a pixel in `seeds`.
BitPage PiecesTouching(const BitPage& ink, const BitPage& seeds) {
  BitPage pieces(ink.width(), ink.height());
  std::vector<std::pair<std::int32_t, std::int32_t>> stack;
  for (std::int32_t y = 0; y < ink.height(); ++y) {
    for (std::int32_t x = 0; x < ink.width(); ++x) {
      if (!seeds.Get(x, y) || !ink.Get(x, y) || pieces.Get(x, y)) continue;
      // A pixel is marked as it is pushed, not when it is popped, so it enters the stack at most
      // once.
      pieces.Set(x, y);
      stack.emplace_back(x, y);
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        for (std::int32_t dy = -1; dy <= 1; ++dy)
          for (std::int32_t dx = -1; dx <= 1; ++dx)
            if (ink.Get(px + dx, py + dy) && !pieces.Get(px + dx, py + dy)) {
              pieces.Set(px + dx, py + dy);
              stack.emplace_back(px + dx, py + dy);
            }
      }
    }
  }
  return pieces;
}

// Works out a AND b as a minus (a minus b): 1100 and 1010 leave 0100 after the first step and 1000
// after the second.
BitPage Both(const BitPage& a, const BitPage& b) {
  BitPage onlyA = a;
  onlyA.Subtract(b);
  BitPage both = a;
  both.Subtract(onlyA);
  return both;
}

}  // namespace

QualityCounts& QualityCounts::operator+=(const QualityCounts& other) {
  rake += other.rake;
  rakeRemoved += other.rakeRemoved;
  ink += other.ink;
  inkKept += other.inkKept;
  crossing += other.crossing;
  crossingKept += other.crossingKept;
  near += other.near;
  nearKept += other.nearKept;
  return *this;
}

// Runs from 0, the best, to 2. With 90 of 100 comb pixels removed and 190 of 200 ink pixels kept
// it is 0.10 + 0.05 = 0.15.
double QualityCounts::LostShares() const { return (1.0 - Share(rakeRemoved, rake)) + (1.0 - Share(inkKept, ink)); }

StrokeMasks MakeStrokeMasks(const formgen::GeneratedPage& page) {
  StrokeMasks masks;
  // Growing by one pixel catches ink that merely touches a comb, even diagonally. The whole
  // connected piece then counts, however far it reaches.
  masks.crossing = PiecesTouching(page.inkMask, Grown(page.rakeMask, 1));
  // Here only the ink pixels within the distance count, not the rest of their strokes.
  masks.near = Both(page.inkMask, Grown(page.rakeMask, kNearRakePixels));
  return masks;
}

QualityCounts MeasureQuality(const formgen::GeneratedPage& page, const StrokeMasks& strokes, const formgen::BitPage& result) {
  QualityCounts counts;
  counts.rake = page.rakeMask.CountBlack();
  counts.rakeRemoved = counts.rake - CountBoth(page.rakeMask, result);
  counts.ink = page.inkMask.CountBlack();
  counts.inkKept = CountBoth(page.inkMask, result);
  counts.crossing = strokes.crossing.CountBlack();
  counts.crossingKept = CountBoth(strokes.crossing, result);
  counts.near = strokes.near.CountBlack();
  counts.nearKept = CountBoth(strokes.near, result);
  return counts;
}

// An empty whole gives 1, so a page without combs or without ink adds no loss to LostShares.
double Share(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 1.0 : static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace pelorin::bench
