// The one place where the scan front end calls the rake engine, through its C++
// interface. Everything else works on rasters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/raster.h"
#include "pelorin/pelorin.hpp"

namespace pelorin::scan {

struct EngineOutcome {
  imaging::Raster cleaned;            // the engine's result: 1 bit, palette {white, black}
  std::vector<pelorin::Comb> combs;   // on the page's own grid, in the order found
  std::int64_t removedPixels = 0;     // ink pixels the engine erased
  std::string error;                  // empty on success
  pelorin::CleanError::Code fault = pelorin::CleanError::Code::kInternal;  // with an error: its kind
};

// Runs the engine once on `page` (1 bit per pixel, ink as InkBitValue reads it). The
// page reaches the engine as its own bits (complemented when its palette puts black
// first, as the engine's DIB intake does), so a page handed over unchanged gives
// exactly the engine's result. A memory shortage gives OutOfMemoryWhileCleaning(); a
// page the engine refuses, an error that names the refusal, of kind kInternal: the
// front end made the page, so the fault is its own.
EngineOutcome RunEngine(const imaging::Raster& page);

}  // namespace pelorin::scan
