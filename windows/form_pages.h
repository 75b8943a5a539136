// Deterministic form-like pages for comparing builds of the engine.
//
// Each page is a packed 1-bit DIB (40-byte header, two palette entries, rows from
// offset 48, bottom scan line first) drawn from a fixed pseudo-random sequence: rakes
// of one to four rows, level or slowly sloping, with teeth at a pitch; plain lines;
// character strokes that cross the lines; specks of noise. Some pages have palette
// entry 0 black, some carry junk in the bits right of the last pixel. The generator
// uses integer arithmetic only, so every platform and compiler produces the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace pelorin::formpages {

inline constexpr int kFormPageCount = 20;

// The bytes of page `index` (any value; 0 to kFormPageCount - 1 are the usual set):
// about 1000 x 400 pixels, biClrUsed 2, ready to be copied into a global memory block.
std::vector<std::uint8_t> FormPageDib(int index);

}  // namespace pelorin::formpages
