/*
 * Adds scanner-like noise to a finished page while keeping its masks in step. White dots are
 * knocked out of black areas first and black specks are scattered afterwards, so no speck is
 * erased again.
 */
#include "formgen/noise.h"

#include <cmath>
#include <cstdint>

namespace pelorin::formgen {
namespace {

void AddSpeckPixel(GeneratedPage& target, std::int32_t x, std::int32_t y) {
  // A pixel that is already black keeps its mask; only newly blackened ones count as ink.
  if (x >= target.page.width() || y >= target.page.height() || target.page.Get(x, y)) return;
  target.page.Set(x, y);
  target.inkMask.Set(x, y);
}

}  // namespace

void AddSaltAndPepper(GeneratedPage& target, const NoiseLevels& noise, Random& random) {
  BitPage& page = target.page;
  if (page.empty()) return;
  if (noise.salt > 0) {
    for (std::int32_t y = 0; y < page.height(); ++y) {
      const std::uint8_t* row = page.Row(y);
      for (std::int32_t x = 0; x < page.width(); ++x) {
        // A random number is drawn for black pixels only, so the sequence depends on the page's
        // contents.
        if ((row[x / 8] & (0x80u >> (x % 8))) == 0 || !random.Chance(noise.salt)) continue;
        page.Set(x, y, false);
        target.rakeMask.Set(x, y, false);
        target.inkMask.Set(x, y, false);
      }
    }
  }
  const double area = static_cast<double>(page.width()) * page.height();
  // Counts specks, not pixels: 0.0001 on 2480 by 3508 gives 869. A quarter of them grow to two by
  // two pixels, and those that land on black change nothing.
  const auto specks = static_cast<std::int64_t>(std::floor(noise.pepper * area));
  for (std::int64_t k = 0; k < specks; ++k) {
    const std::int32_t x = random.Between(0, page.width() - 1);
    const std::int32_t y = random.Between(0, page.height() - 1);
    AddSpeckPixel(target, x, y);
    if (random.Chance(0.25)) {
      AddSpeckPixel(target, x + 1, y);
      AddSpeckPixel(target, x, y + 1);
      AddSpeckPixel(target, x + 1, y + 1);
    }
  }
}

}  // namespace pelorin::formgen
