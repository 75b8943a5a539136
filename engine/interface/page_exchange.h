// Conversion between the caller's packed 1-bit DIB and the engine's PageBitmap.
//
// Input DIB, as read: biWidth at offset 4 (the page width) and biHeight at 8 (its
// magnitude is the page height), palette entry 0 at 40 (blue, green, red all 0 means
// bit value 0 is black), pixel rows from offset 48. The header must say that the
// pixels are laid out so: biSize 40, biPlanes 1, biBitCount 1, biCompression BI_RGB,
// biClrUsed 2 and a positive biWidth. biSizeImage, the resolution, biClrImportant and
// palette entry 1 are not examined.
//
// Result DIB, as written: a 40-byte header (biSize 40, positive biHeight, 1 plane,
// 1 bit, BI_RGB, biSizeImage = height * stride, resolution 0, biClrUsed and
// biClrImportant 2), palette entry 0 white and entry 1 black, rows from offset 48,
// bottom scan line first, bit value 1 black.
#pragma once

#include <cstdint>

#include "interface/page_bitmap.h"
#include "win32/global_memory.h"

namespace pelorin {

inline constexpr std::int32_t kDibHeaderBytes = 40;
inline constexpr std::int32_t kDibPixelOffset = 48;

// Bytes per row of a 1-bit page of `width` pixels: 4 * ceil(width / 32).
inline std::int64_t PageStride(std::int64_t width) { return ((width + 31) >> 3) & ~std::int64_t{3}; }

// Reads the DIB in `dib` into a new PageBitmap. Returns null (the caller reports
// status 2) when the handle cannot be locked, the header is not the one above, the
// height is 0 or the page too large, the block is shorter than 48 + height * stride
// bytes, or memory is short. A top-down DIB (negative biHeight) is stored bottom-up, so that
// the page keeps its picture. The caller's block is never written.
PageBitmap* PageFromDib(HGLOBAL dib);

// Builds the result DIB of `page` (whose bit value 1 is black) in a new movable,
// zero-initialised global block. Returns null when memory is short.
HGLOBAL DibFromPage(const PageBitmap& page);

}  // namespace pelorin
