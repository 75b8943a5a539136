// The one place where the scan front end calls the rake engine. Everything else works
// on rasters; switching the engine's binding (the five exports now, the library API
// later) changes this file alone.
#pragma once

#include <string>

#include "image/raster.h"

namespace pelorin::scan {

struct EngineOutcome {
  imaging::Raster cleaned;  // the engine's result: 1 bit, palette {white, black}
  std::string error;        // empty on success
};

// Runs the engine once on `page` (1 bit per pixel), in a context of its own, through
// PL_Init, PL_Run, PL_GetRemoveRakeImage, PL_DestroyRemoveRakeImage and PL_Done; every
// handle is released before returning. The page reaches PL_Run as the packed DIB of
// its own bytes, so a page handed over unchanged gives exactly the engine's result.
// Errors name the engine's status, a memory shortage, or a result of another size or
// depth.
EngineOutcome RunEngine(const imaging::Raster& page);

}  // namespace pelorin::scan
