// Turning a TIFF page from its stored order into the order it is meant to be seen.
#pragma once

#include "image/raster.h"

namespace pelorin::imaging::tiff_detail {

// Returns `image` (stored rows in file order) turned as the TIFF Orientation tag
// value `orientation` (1 to 8) asks: mirrored, turned by 180 degrees, or transposed
// and turned by 90 degrees, with width, height and resolution swapped for 5 to 8.
// Pixels, alpha and palette move together; other values return the image unchanged.
Raster OrientedForViewing(Raster image, int orientation);

}  // namespace pelorin::imaging::tiff_detail
