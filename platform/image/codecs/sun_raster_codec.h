// Sun raster.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes a Sun raster file of 1, 8, 24 or 32 bits, stored plainly, byte-encoded (RLE)
// or in RGB order. 1- and 8-bit images take the RGB colour map when there is one, else
// white/black (a set bit is black) or greys; 24 and 32 bits give a 24-bit image.
// Returns the image, or an empty image and an error text.
DecodeResult DecodeSunRaster(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
