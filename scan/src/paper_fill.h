// Replacing removed pixels by the paper around them, for callers that want the scan's
// own tones back without the rakes (a downstream OCR engine reads the scan as it was).
#pragma once

#include "image/raster.h"

namespace pelorin::scan {

// A copy of `page` (any depth; palette, alpha and resolution kept) in which every pixel
// set in `removed` takes the local paper colour: the mean of the pixels that are not
// ink (`ink`, grown by one pixel so that the soft edges of strokes stay out) within a
// square window centred on it and cut at the page's edges, widened until paper is
// found, else the whole page's paper, else white. In an indexed page the pixel takes
// the palette entry nearest that colour. `removed` and `ink` are 1-bit rasters of the
// page's size, each read with its own polarity (imaging::InkBitValue).
//
// Beyond the copy, memory is bounded by the planes of a few dozen rows of the page
// whatever its height, and the time goes to the removed pixels' surroundings: rows
// without removed pixels cost only a look at their packed bits.
imaging::Raster FillWithPaper(const imaging::Raster& page, const imaging::Raster& removed,
                              const imaging::Raster& ink);

}  // namespace pelorin::scan
