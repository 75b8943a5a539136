// Colour conversions of a Raster: the reduction to two colours behind DecreaseBpp and
// the blending away of an alpha channel behind AlphaStrip.
#pragma once

#include "image/raster.h"

namespace pelorin::imaging {

// A 1-bit copy of `source` with palette {colour0, colour1}: each pixel takes the entry
// at the smaller squared distance in red, green and blue, entry 0 on a tie. Width,
// height, resolution and alpha are kept; the transparent index and colour, which name
// colours of the old pixels, are dropped. Throws std::bad_alloc when memory is short.
Raster ReduceToTwoColours(const Raster& source, RgbQuad colour0, RgbQuad colour1);

// Blends every pixel of `image` over `background` by its alpha,
// (colour x alpha + background x (255 - alpha)) / 255 rounded, and removes the alpha
// channel. An indexed image with any alpha below 255 becomes 24-bit (its transparent
// index is then dropped); one whose alpha is all 255 keeps its depth. Throws
// std::bad_alloc when memory is short, leaving `image` unchanged.
void BlendAlphaOver(Raster& image, RgbQuad background);

}  // namespace pelorin::imaging
