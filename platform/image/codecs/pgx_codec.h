// PGX (JPEG 2000 conformance component images).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes a PGX component image of 1 to 16 bits per sample, signed ("-") or unsigned,
// big-endian ("ML") or little-endian ("LM"), into an 8-bit grey image: signed samples
// are offset by half their range, then every sample is scaled to 0..255. Returns the
// image, or an empty image and an error text.
DecodeResult DecodePgx(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
