// The run frame: turns the page into a WorkImage the pipeline can use and back.
#pragma once

#include <cstdint>

#include "interface/page_bitmap.h"
#include "interface/work_image.h"

namespace pelorin {

// The page as a new WorkImage with bit value 1 black (every pixel complemented when
// the page's polarity is 1), turned by 180 degrees: the bytes that loading the page
// and then RotateHalfTurn give, made in one pass. Bits right of the last pixel and
// spare bytes are 0. Null when memory is short.
WorkImage* LoadTurnedWorkImage(const PageBitmap& page);

// Turns `image` by 180 degrees into a new buffer, a byte at a time, and releases the
// old buffer. Bits right of the last pixel and spare bytes come out 0. Returns false,
// leaving the image as it was, when memory is short.
bool RotateHalfTurn(WorkImage& image);

// Loads the page turned, runs the pipeline, turns it back and gives the page that
// buffer in place of its own pixels (bit value 1 black from then on). Returns 0, or 1
// when memory ran short; the page's pixels are then released (null).
std::int32_t ProcessPage(PageBitmap& page);

}  // namespace pelorin
