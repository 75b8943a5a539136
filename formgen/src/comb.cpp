#include "formgen/comb.h"

#include <cstdlib>

namespace pelorin::formgen {

std::int32_t LineOffset(const CombSpec& spec, std::int32_t x) {
  if (spec.skewStep == 0) return 0;
  const std::int32_t step = std::abs(spec.skewStep);
  const std::int32_t along = x - spec.left;
  const std::int32_t steps = along >= 0 ? along / step : -((-along + step - 1) / step);
  return spec.skewStep > 0 ? steps : -steps;
}

std::int32_t CombRight(const CombSpec& spec) { return spec.left + spec.boxCount * spec.pitch + spec.toothWidth - 1; }

void DrawComb(BitPage& page, const CombSpec& spec) {
  if (spec.boxCount < 1 || spec.pitch < 1 || spec.toothWidth < 1 || spec.lineThickness < 1 || spec.toothHeight < 0) return;
  const std::int32_t right = CombRight(spec);
  for (std::int32_t x = spec.left; x <= right; ++x) {
    const std::int32_t top = spec.baseRow + LineOffset(spec, x);
    page.FillRect(x, top, x, top + spec.lineThickness - 1);
    if ((x - spec.left) % spec.pitch < spec.toothWidth) page.FillRect(x, top - spec.toothHeight, x, top - 1);
  }
}

}  // namespace pelorin::formgen
