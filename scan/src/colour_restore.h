// On a colour page, what the engine removed that is the writing's and not the print's:
// where a pen stroke crosses a comb printed in another colour, the crossing's pixels
// keep the pen's colour, which tells them from the comb's own.
#pragma once

#include "image/raster.h"

namespace pelorin::scan {

// Of `removed` (1 bit, on the grid of `page`), the pixels whose colour in `page` (24
// bits) is clearly the writing's: `kept` (1 bit, the same grid) is the ink left after
// cleaning. The print's colour is measured on removed pixels away from any kept ink,
// the writing's on kept ink clearly unlike the print; a pixel is judged by the hue of
// its darkening against the paper, which its share of ink does not change. No pixels
// when the page is not 24-bit or print and writing are too alike in colour to tell.
imaging::Raster WritingAmongRemoved(const imaging::Raster& page, const imaging::Raster& removed,
                                    const imaging::Raster& kept);

}  // namespace pelorin::scan
