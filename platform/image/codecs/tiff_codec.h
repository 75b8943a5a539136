// TIFF (libtiff).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text.
DecodeResult DecodeTiff(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Number of pages (directories) in a TIFF file; 0 when it cannot be read.
int CountTiffPages(std::span<const std::uint8_t> bytes);

// Encodes `pages` as one TIFF file, one directory per page: 1-bit pages as CCITT Group 4, others lossless.
EncodeResult EncodeTiff(std::span<const Raster> pages);

}  // namespace pelorin::imaging
