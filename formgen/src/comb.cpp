/*
 * Draws a comb, a base line with evenly spaced teeth, one column at a time, so that on a skewed
 * comb the teeth and the top line follow each step of the base line.
 */
#include "formgen/comb.h"

#include <cstdlib>

namespace pelorin::formgen {

std::int32_t LineOffset(const CombShape& shape, std::int32_t x) {
  if (shape.skewStep == 0) return 0;
  const std::int32_t step = std::abs(shape.skewStep);
  const std::int32_t along = x - shape.left;
  // Rounds down on both sides of left: with a step of 10, along 9 gives 0 and along -1 gives -1,
  // so the step around left is no longer than the others.
  const std::int32_t steps = along >= 0 ? along / step : -((-along + step - 1) / step);
  return shape.skewStep > 0 ? steps : -steps;
}

// There is one tooth more than there are boxes: left 100, 3 boxes, pitch 40 and teeth 4 wide end
// at column 223.
std::int32_t CombRight(const CombShape& shape) { return shape.left + shape.boxCount * shape.pitch + shape.toothWidth - 1; }

void DrawComb(BitPage& page, const CombShape& shape) {
  if (shape.boxCount < 1 || shape.pitch < 1 || shape.toothWidth < 1 || shape.lineThickness < 1 || shape.toothHeight < 0) return;
  const std::int32_t right = CombRight(shape);
  for (std::int32_t x = shape.left; x <= right; ++x) {
    const std::int32_t top = shape.baseRow + LineOffset(shape, x);
    page.FillRect(x, top, x, top + shape.lineThickness - 1);
    if ((x - shape.left) % shape.pitch < shape.toothWidth) page.FillRect(x, top - shape.toothHeight, x, top - 1);
    if (shape.closed) page.FillRect(x, top - shape.toothHeight - shape.lineThickness, x, top - shape.toothHeight - 1);
  }
}

}  // namespace pelorin::formgen
