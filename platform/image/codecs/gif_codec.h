// GIF (giflib): the first frame as it appears on the logical screen.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text that
// starts with "GIF: ". The image is the logical screen (widened to take in a frame
// that reaches beyond it) with the first frame at its place; the rest of the screen
// is the frame's transparent index when its graphic control extension gives one,
// the background colour otherwise. The depth is 1, 4 or 8 bits after the size of
// the colour table; the palette is the frame's own table or the global one. A frame
// whose data ends early keeps the lines read. The resolution is 96 dpi.
DecodeResult DecodeGif(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
