// Portable anymap: PBM, PGM, PPM (P1 to P6).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes the first image of a PBM, PGM or PPM file, plain (P1 to P3) or binary (P4 to
// P6): PBM gives 1 bit with palette {black, white}, PGM 8-bit grey, PPM 24 bits; samples
// with a maximum other than 255 (up to 65535) are scaled to 0..255. Returns the image,
// or an empty image and an error text.
DecodeResult DecodePnm(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as binary PBM when it is 1-bit with black and white in either order,
// as PGM (maximum 255) when every palette entry is grey, and as PPM otherwise. Fails
// for an empty image or one that breaks the Raster layout.
EncodeResult EncodePnm(const Raster& image);

}  // namespace pelorin::imaging
