/*
 * Merges the rake and ink layers into a page with one mask for each, and shears whole images by
 * moving columns up or down. Comb shapes keep their unsheared rows, so looking up a comb's row has
 * to add the same shift as the pixels got.
 */
#include "formgen/generated_page.h"


namespace pelorin::formgen {

PageLayers NewLayers(std::int32_t width, std::int32_t height) { return {BitPage(width, height), BitPage(width, height)}; }

GeneratedPage ComposePage(const PageLayers& layers) {
  GeneratedPage result{layers.rake, layers.rake, layers.ink, {}, 0};
  result.page.Unite(layers.ink);
  // Where ink crosses a comb the pixel counts as ink only, so no pixel is in both masks.
  result.rakeMask.Subtract(layers.ink);
  return result;
}

namespace {

std::int32_t ShearShift(std::int32_t x, std::int32_t step) {
  if (step == 0) return 0;
  // One row per `step` columns, with the sign giving the direction: column 250 moves by 2 at step
  // 100 and by -2 at step -100.
  return step > 0 ? x / step : -(x / -step);
}

}  // namespace

std::int32_t CombTopRow(const GeneratedPage& page, const CombShape& comb, std::int32_t x) {
  return comb.baseRow + LineOffset(comb, x) + ShearShift(x, page.shearStep);
}

void ShearColumns(BitPage& page, std::int32_t step) {
  if (step == 0 || page.empty()) return;
  // A second page is needed because moving pixels in place could overwrite some not yet read.
  // Those shifted off the page are lost.
  BitPage sheared(page.width(), page.height());
  for (std::int32_t x = 0; x < page.width(); ++x) {
    const std::int32_t shift = ShearShift(x, step);
    for (std::int32_t y = 0; y < page.height(); ++y)
      if (page.Get(x, y)) sheared.Set(x, y + shift);
  }
  page = std::move(sheared);
}

}  // namespace pelorin::formgen
