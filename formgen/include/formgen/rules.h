// Ruled elements that are not combs: plain horizontal lines (a signature line, the
// rules of a remarks field, a separator under a title) and rectangular frames
// (check boxes, the frame of a section). The engine must leave all of them alone.
#pragma once

#include <cstdint>

#include "formgen/bit_page.h"

namespace pelorin::formgen {

// Blackens columns x0..x1 of rows row .. row + thickness - 1, clipped to the page.
void DrawHorizontalLine(BitPage& page, std::int32_t x0, std::int32_t x1, std::int32_t row, std::int32_t thickness);

// Draws the frame of the rectangle whose outer corners are (x0, y0) and (x1, y1),
// both inclusive, with sides `thickness` pixels wide drawn inwards. A frame too small
// for its sides comes out solid.
void DrawBox(BitPage& page, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t thickness);

}  // namespace pelorin::formgen
