// PageBitmap: the page as received from the caller's DIB and as handed back.
//
// Rows are held in the order in which the DIB stores them (rowOrder 0, firstRow at
// the start of pixels, stride positive). `polarity` tells how to read the bits:
// 1 when bit value 0 is black (the input's palette entry 0 was black), 0 when bit
// value 1 is black. The bit layout is that of WorkImage (work_image.h).
//
// Fields stay in this order; the record owns `pixels`.
#pragma once

#include <cstdint>

namespace pelorin {

struct PageBitmap {
  std::int32_t height;     // rows: |biHeight|
  std::int32_t width;      // pixels per row: |biWidth|
  std::int32_t stride;     // bytes per row, 4 * ceil(width / 32)
  std::int32_t polarity;   // 1: bit value 0 is black; 0: bit value 1 is black
  std::int32_t rowOrder;   // always 0: rows in the DIB's stored order
  std::int32_t byteCount;  // height * stride
  std::uint8_t* firstRow;  // first stored row; always == pixels
  std::uint8_t* pixels;    // byteCount bytes, owned
};

// Releases the pixel buffer and then the record (both from EngineAlloc); null does nothing.
void ReleasePageBitmap(PageBitmap* page);

}  // namespace pelorin
