// The run frame: turns the page into a WorkImage the pipeline can use and back.
#pragma once

#include <cstdint>

#include "interface/page_bitmap.h"
#include "interface/work_image.h"

namespace pelorin {

// Makes the page's pixels a new WorkImage's, with bit value 1 black (every pixel
// complemented when the page's polarity is 1) and turned by 180 degrees: the bytes
// that copying the page and then RotateHalfTurn give, in place, so that a run holds
// one page-sized buffer. Bits right of the last pixel and spare bytes are 0. The page
// is left without pixels (null). Null when memory is short, the page then unchanged.
WorkImage* TurnPageIntoWorkImage(PageBitmap& page);

// Turns `image` by 180 degrees in place, a byte at a time, through one row of
// scratch. Bits right of the last pixel and spare bytes come out 0. Returns false,
// leaving the image as it was, when there is no memory for the scratch row.
bool RotateHalfTurn(WorkImage& image);

// Turns the page into the work image, runs the pipeline, turns it back and gives the
// buffer back to the page (bit value 1 black from then on). Returns 0, or 1 when
// memory ran short; the page's pixels are then released (null) or unchanged.
std::int32_t ProcessPage(PageBitmap& page);

}  // namespace pelorin
