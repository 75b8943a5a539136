// PNG (libpng): every colour type and bit depth in, the image's own depth out.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text that
// starts with "PNG: ". Grey and palette images of 1, 4 or 8 bits stay indexed at
// their depth (2-bit ones widen to 4, 16-bit grey is scaled to 8); RGB becomes 24
// bits; an alpha channel, or a tRNS chunk that no single index or colour can
// express, becomes 24 bits with alpha. Otherwise tRNS gives transparentIndex or
// transparentColor. pHYs in pixels per metre gives the resolution. No gamma or
// colour profile is applied. Declared sizes are checked against the limits and
// against what the compressed data could hold before anything is allocated.
DecodeResult DecodePng(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as PNG of its own depth, with its palette, transparent index or
// colour (tRNS) and resolution (pHYs). An image with an alpha channel is written as
// RGBA, an indexed one too. An inconsistent Raster gives an error and no bytes.
EncodeResult EncodePng(const Raster& image);

}  // namespace pelorin::imaging
