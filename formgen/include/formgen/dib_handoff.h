// Hands a generated page to the engine and takes its result back: packed 1-bit DIBs
// in Win32 global memory, as the engine's callers exchange them.
//
// DIB made here: a 40-byte header (biSize 40, biWidth, positive biHeight, 1 plane,
// 1 bit, BI_RGB, biSizeImage = height * stride, the resolution in pixels per metre,
// biClrUsed and biClrImportant 2), palette entry 0 white and entry 1 black, then the
// rows from offset 48, bottom scan line first, bit value 1 black. Its rows have the
// page's stride (bit_page.h), so each is one copy.
#pragma once

#include <cstdint>
#include <optional>

#include "formgen/bit_page.h"
#include "win32/global_memory.h"

namespace pelorin::formgen {

// A new movable global block holding `page` as a packed DIB; `dpi` of 0 leaves the
// resolution fields 0. Null for an empty page or when memory is short. The caller
// frees it with GlobalFree.
HGLOBAL MakePackedDib(const BitPage& page, std::int32_t dpi);

// The picture that a packed 1-bit DIB shows (such as the engine's result): reads the
// header at the start of the block, pixel rows from offset 48, bottom-up or top-down
// by the sign of biHeight, and makes the page's black the darker palette entry.
// Nothing when the handle cannot be locked, the block is not an uncompressed 1-bit
// DIB with a 40-byte header, a side is 0 or above 65535, or the block is too short.
// The block is only read.
std::optional<BitPage> PageFromPackedDib(HGLOBAL dib);

}  // namespace pelorin::formgen
