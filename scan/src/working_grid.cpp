/*
 * Plans the pixel size a page is processed at and the factors from input to that size; an axis
 * changes only when its resolution is known and below the low-resolution limit.
 */
#include "scan/working_grid.h"

#include <algorithm>
#include <cmath>

namespace pelorin::scan {
namespace {

std::int64_t WorkingSize(std::int32_t size, const AxisResolution& axis) {
  if (!axis.known() || axis.dpi >= kLowResolutionDpi) return size;
  // At least 1, so a very short side cannot round away to nothing.
  return std::max<std::int64_t>(1, std::llround(size * kWorkingDpi / axis.dpi));
}

}  // namespace

WorkingGrid PlanWorkingGrid(std::int32_t width, std::int32_t height, const PageResolution& resolution) {
  WorkingGrid grid;
  grid.inputWidth = width;
  grid.inputHeight = height;
  grid.width = WorkingSize(width, resolution.x);
  grid.height = WorkingSize(height, resolution.y);
  if (width > 0) grid.scaleX = static_cast<double>(grid.width) / width;
  if (height > 0) grid.scaleY = static_cast<double>(grid.height) / height;
  return grid;
}

}  // namespace pelorin::scan
