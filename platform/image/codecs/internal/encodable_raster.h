// The layout every encoder needs of the Raster it is given, checked before any
// encoding starts, so that a malformed raster gives a clear error instead of reads
// past its pixels or palette.
#pragma once

#include <string>

#include "image/raster.h"

namespace pelorin::imaging {

// Why `image` cannot be encoded: it is empty, its depth is not 1, 4, 8 or 24, its
// pixels are shorter than stride x height, or an indexed image lacks any of its 2^bpp
// palette entries. Empty when the layout is sound. Limits of a format (its largest
// size, what it does with alpha) are the encoder's own to check.
std::string WhyNotEncodable(const Raster& image);

}  // namespace pelorin::imaging
