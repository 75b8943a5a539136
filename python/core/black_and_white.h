// The one place where the package turns a page of any depth into the 1-bit page the
// rake engine takes. Arrays and files both pass through here, so switching how grey and
// colour pages are reduced is a change to this file alone.
#pragma once

#include "image/raster.h"

namespace pelorin::python {

// Returns `page` itself when it has 1 bit per pixel; otherwise the page reduced with the
// imaging layer's nearest-colour reduction, DecreaseBpp(1, false, NULL, 0), exactly as
// the command-line tool reduces it. Throws CleaningError when the reduction fails.
imaging::Raster ToBlackAndWhite(imaging::Raster page);

}  // namespace pelorin::python
