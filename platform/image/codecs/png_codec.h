// PNG (libpng).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text.
DecodeResult DecodePng(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as PNG of its own depth, with its palette, alpha and resolution.
EncodeResult EncodePng(const Raster& image);

}  // namespace pelorin::imaging
