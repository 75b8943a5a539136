// JPEG/JFIF (libjpeg-turbo).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text.
DecodeResult DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as baseline JPEG (grey or colour) with its resolution.
EncodeResult EncodeJpeg(const Raster& image, int quality = 90);

}  // namespace pelorin::imaging
