// Pages as callers outside the imaging layer hold them: rows of interleaved bytes, grey
// or red-green-blue(-alpha), to and from the layer's Raster.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/raster.h"

namespace pelorin::imaging {

enum class InterleavedLayout {
  kGrey,  // one byte: 0 black, 255 white
  kRgb,   // red, green, blue
  kRgba,  // red, green, blue, alpha (255 opaque)
};

// A raster of `width` x `height` pixels read from `pixels`, rows `stride` bytes apart:
// 8 bits with a grey ramp for grey, else 24 bits (with alpha for RGBA); no resolution of
// its own. The caller has checked the sizes against the buffer and the layer's limits.
Raster RasterFromInterleaved(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
                             InterleavedLayout layout);

// Writes `page` (any depth) as rows of `layout`, tightly packed, into `out`: grey takes
// each pixel's red, for pages whose colours are all grey; RGBA takes the page's alpha,
// which it must have.
void WriteInterleaved(const Raster& page, InterleavedLayout layout, std::uint8_t* out);

}  // namespace pelorin::imaging
