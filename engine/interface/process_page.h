// The run frame: turns the page into a WorkImage the pipeline can use and back.
#pragma once

#include <cstdint>

#include "interface/page_bitmap.h"
#include "interface/work_image.h"

namespace pelorin {

// Copies `page` into a new WorkImage with bit value 1 black (complementing every
// byte, spare bytes included, when the page's polarity is 1). Null when memory is short.
WorkImage* LoadWorkImage(const PageBitmap& page);

// Turns `image` by 180 degrees into a new zero-filled buffer, a byte at a time, and
// releases the old buffer. Bits right of the last pixel and spare bytes come out 0.
// Returns false, leaving the image as it was, when memory is short.
bool RotateHalfTurn(WorkImage& image);

// Loads the page, turns it, runs the pipeline, turns it back and copies it over the
// page's pixels (bit value 1 black from then on). Returns 0, or 1 when memory ran short.
std::int32_t ProcessPage(PageBitmap& page);

}  // namespace pelorin
