// Cleaning one 1-bit page in memory with the rake engine, and what came of it.
#pragma once

#include <cstdint>

#include "image/raster.h"

namespace pelorin::python {

struct CleanedPage {
  imaging::Raster image;           // 1 bit, palette {white, black}: ink at bit value 1
  std::int64_t removedPixels = 0;  // ink pixels the engine erased
};

// Cleans `mono` (1 bit per pixel, any two-entry palette). The cleaned page keeps the
// resolution of `mono`. Touches no Python object, so it runs without the GIL. Throws
// CleaningError with the engine's reason when the page cannot be cleaned.
CleanedPage CleanMonoPage(const imaging::Raster& mono);

}  // namespace pelorin::python
