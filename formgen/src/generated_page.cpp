#include "formgen/generated_page.h"

#include <cstdlib>

namespace pelorin::formgen {

PageLayers NewLayers(std::int32_t width, std::int32_t height) { return {BitPage(width, height), BitPage(width, height)}; }

GeneratedPage ComposePage(const PageLayers& layers) {
  GeneratedPage result{layers.rake, layers.rake, layers.ink};
  result.page.Unite(layers.ink);
  result.rakeMask.Subtract(layers.ink);
  return result;
}

void ShearColumns(BitPage& page, std::int32_t step) {
  if (step == 0 || page.empty()) return;
  BitPage sheared(page.width(), page.height());
  const std::int32_t magnitude = std::abs(step);
  for (std::int32_t x = 0; x < page.width(); ++x) {
    const std::int32_t shift = step > 0 ? x / magnitude : -(x / magnitude);
    for (std::int32_t y = 0; y < page.height(); ++y)
      if (page.Get(x, y)) sheared.Set(x, y + shift);
  }
  page = std::move(sheared);
}

}  // namespace pelorin::formgen
