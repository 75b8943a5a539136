// JPEG 2000: JP2 files and J2K/JPC/J2C code streams (OpenJPEG).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text.
DecodeResult DecodeJpeg2000(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
