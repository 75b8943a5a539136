// What the engine took away from a page: the overlay picture that shows it, built by comparing the 1-bit page handed to the engine with
// the page it gave back.
//
// Ink is read the way the engine reads it: a 1-bit image whose palette entry 0 is pure
// black (red, green and blue all 0) has its ink at bit value 0, any other at bit value 1.
// The engine's result (entry 0 white, entry 1 black) thus has its ink at bit value 1.
#pragma once

#include <cstdint>

#include "image/raster.h"

namespace pelorin::cli {

// The bit value that marks ink in a 1-bit raster.
int InkBitValue(const imaging::Raster& image);

// A 24-bit picture of the size of `before` and `after` (1-bit, same size): black where
// `after` has ink, red where `before` has ink that `after` lost, white elsewhere. The
// resolution is that of `after`.
imaging::Raster BuildOverlay(const imaging::Raster& before, const imaging::Raster& after);

}  // namespace pelorin::cli
