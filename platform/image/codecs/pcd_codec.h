// Kodak Photo CD.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes the base image (768 x 512, 24 bits, in its stored orientation) of a Photo CD
// image pack, converting PhotoYCC to RGB. Other resolutions and overview packs are not
// read. Returns the image, or an empty image and an error text.
DecodeResult DecodePcd(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
