// Truevision TGA.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes a TGA file, uncompressed or RLE: colour-mapped (8- or 16-bit indices into
// 15-, 16-, 24- or 32-bit entries), true colour (15, 16, 24, 32 bits) and grey (8 bits,
// 16 with alpha), in any of the four pixel orders the descriptor's origin bits name.
// Small colour maps give an 8-bit image with the map as palette, grey an 8-bit grey
// palette, the rest 24 bits; 5-bit channels widen by repeating their top bits. Alpha is
// used when the descriptor gives attribute bits, unless a TGA 2.0 extension area says
// they are not alpha. Returns the image, or an empty image and an error text.
DecodeResult DecodeTga(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
