// PGX (JPEG 2000 conformance component images).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text.
DecodeResult DecodePgx(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
