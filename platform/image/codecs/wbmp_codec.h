// Wireless bitmap (WBMP type 0).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes a type 0 WBMP: a 1-bit image with palette {black, white}, so a set bit is
// white as in the file. Returns the image, or an empty image and an error text.
DecodeResult DecodeWbmp(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
