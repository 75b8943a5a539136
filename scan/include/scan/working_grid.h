// The working grid: the pixel grid on which the engine sees a page. The engine's
// thresholds are counted in pixels and suit pages near 300 dpi, so an axis under
// kLowResolutionDpi is resampled to kWorkingDpi; an axis at or above it, or of unknown
// resolution, keeps the input's pixels.
//
// Coordinates on the working grid map back to the input's own grid by dividing by the
// axis's scale: working x = input x * scaleX (pixel edges, not centres, line up at 0).
#pragma once

#include <cstdint>

#include "scan/page_resolution.h"

namespace pelorin::scan {

inline constexpr double kWorkingDpi = options::kWorkingDpi;
inline constexpr double kLowResolutionDpi = options::kLowResolutionDpi;

struct WorkingGrid {
  std::int32_t inputWidth = 0;
  std::int32_t inputHeight = 0;
  std::int64_t width = 0;   // working pixels; 64 bits, so that a page too large to
  std::int64_t height = 0;  // resample can be told apart before anything is allocated
  double scaleX = 1.0;      // working pixels per input pixel: width / inputWidth
  double scaleY = 1.0;

  bool resampled() const { return width != inputWidth || height != inputHeight; }
  // A position on the working grid (pixel edges) on the input's grid.
  double ToInputX(double workingX) const { return workingX / scaleX; }
  double ToInputY(double workingY) const { return workingY / scaleY; }
};

// The grid for a page of `width` x `height` input pixels at `resolution`: each axis
// under kLowResolutionDpi gets round(size * kWorkingDpi / dpi) pixels (at least 1).
WorkingGrid PlanWorkingGrid(std::int32_t width, std::int32_t height, const PageResolution& resolution);

}  // namespace pelorin::scan
