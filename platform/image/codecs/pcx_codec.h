// ZSoft PCX.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes a PCX file, RLE or unencoded: 1 bit in 1 to 4 planes (1 plane: black and
// white; more: the header's 16-colour palette), 2, 4 and 8 bits in one plane (the 8-bit
// palette from the file's end, grey without one), 8 bits in 3 planes (24-bit) or 4
// (24-bit with alpha). The header's resolution is used when both values are set. Scan
// lines declared shorter than the width needs are read at their declared length; the
// columns they do not reach are index 0.
// Returns the image, or an empty image and an error text.
DecodeResult DecodePcx(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
