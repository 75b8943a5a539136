// Portable anymap: PBM, PGM, PPM (P1 to P6).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text.
DecodeResult DecodePnm(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as binary PBM (1 bit, black and white palette), PGM (grey palette) or PPM.
EncodeResult EncodePnm(const Raster& image);

}  // namespace pelorin::imaging
