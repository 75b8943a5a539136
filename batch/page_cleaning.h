// Cleaning one page in memory through the scan front end, and what came of it.
#pragma once

#include <cstdint>
#include <vector>

#include "image/raster.h"
#include "pelorin/pelorin.hpp"
#include "scan/clean_scan.h"

namespace pelorin::batch {

struct CleanedPage {
  // The cleaned page: 1 bit with palette {white, black} (ink at bit value 1), or with
  // ScanSettings::keepTones the input's own pixels with the removed ones painted over.
  // Size and resolution are the input's.
  imaging::Raster image;
  std::vector<pelorin::Comb> combs;  // in the input's pixels, in the order the engine found them
  std::int64_t removedPixels = 0;    // ink pixels the engine erased
  scan::PageResolution resolution;   // the one the page was cleaned at
};

// Cleans `page` (any depth the imaging layer has) as the command-line tool cleans a
// page with `options`. Touches no Python object, so it runs without the GIL, on any
// number of threads at once. Throws the C++ interface's CleanError, with the front
// end's message and the kind of its failure, when
// the page cannot be cleaned.
CleanedPage CleanPage(const imaging::Raster& page, const ScanSettings& options);

}  // namespace pelorin::batch
