// Cleaning one 1-bit page in memory with the rake engine's C++ interface, and what
// came of it.
#pragma once

#include <cstdint>
#include <vector>

#include "image/raster.h"
#include "pelorin/pelorin.hpp"

namespace pelorin::python {

struct CleanedPage {
  imaging::Raster image;             // 1 bit, palette {white, black}: ink at bit value 1
  std::vector<pelorin::Comb> combs;  // in the order the engine found them
  std::int64_t removedPixels = 0;    // ink pixels the engine erased
};

// Cleans `mono` (1 bit per pixel, any two-entry palette: ink is whichever entry the
// imaging layer counts as black). The cleaned page keeps the resolution of `mono`.
// Touches no Python object, so it runs without the GIL, on any number of threads at
// once. Throws CleaningError with the engine's message when the page cannot be cleaned.
CleanedPage CleanMonoPage(const imaging::Raster& mono);

}  // namespace pelorin::python
