// Windows and OS/2 bitmaps (BMP, DIB).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text.
DecodeResult DecodeBmp(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as an uncompressed BMP of its own depth.
EncodeResult EncodeBmp(const Raster& image);

}  // namespace pelorin::imaging
