// The overlay picture of what the engine took away from a page: the input's own pixels
// with every removed pixel painted red, at the input's size and the cleaned page's
// resolution.
#pragma once

#include "image/raster.h"

namespace pelorin::batch {

// A 24-bit picture of `input` (any depth; alpha ignored) in which every pixel set in
// `removed` (1 bit, the input's size, removed pixels at bit value 1) is pure red. The
// resolution is `removed`'s, the one the cleaned page is written with. For a black-and-white input: the kept ink black, every
// removed pixel red, the paper white.
imaging::Raster BuildOverlay(const imaging::Raster& input, const imaging::Raster& removed);

}  // namespace pelorin::batch
