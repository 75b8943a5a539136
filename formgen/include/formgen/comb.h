// Comb: the ruled element that divides a form field into character boxes, a base
// line with teeth standing on it at a regular pitch. This is what the engine calls a
// rake: it measures a tooth from the base line's top row upwards and accepts teeth
// that rise at least 11 rows, at pitches of 10 to 200 pixels.
//
// Geometry, in picture coordinates (row 0 at the top, teeth standing up towards
// smaller rows):
//   - tooth i (i = 0 .. boxCount) covers columns left + i * pitch ..
//     left + i * pitch + toothWidth - 1;
//   - at column x the base line's top row is baseRow + LineOffset(shape, x), and the
//     line fills that row and the lineThickness - 1 rows below it, from the first
//     tooth's left column to the last tooth's right column;
//   - in every tooth column the tooth fills exactly the toothHeight rows just above
//     the line's top row in that column;
//   - a closed comb (a row of closed boxes) also has a lid of lineThickness rows just
//     above the teeth, over the same columns as the base line.
#pragma once

#include <cstdint>

#include "formgen/bit_page.h"

namespace pelorin::formgen {

struct CombShape {
  std::int32_t left = 0;           // first column of the first tooth
  std::int32_t baseRow = 0;        // top row of the base line at column `left`
  std::int32_t boxCount = 1;       // character boxes; the comb has boxCount + 1 teeth
  std::int32_t pitch = 40;         // columns from one tooth's left edge to the next one's
  std::int32_t toothHeight = 16;   // rows a tooth rises above the line's top row
  std::int32_t toothWidth = 2;     // columns per tooth
  std::int32_t lineThickness = 2;  // rows of the base line
  // 0: the line is level. Otherwise the line steps one row every |skewStep|
  // columns to the right of `left`: down (larger rows) when positive, up when negative.
  std::int32_t skewStep = 0;
  bool closed = false;  // a lid closes the boxes at the top
};

// Rows the base line has moved at column x: floor((x - left) / |skewStep|), signed
// like skewStep, and 0 for a level comb.
std::int32_t LineOffset(const CombShape& shape, std::int32_t x);

// The comb's last column: the last tooth's right edge.
std::int32_t CombRight(const CombShape& shape);

// Draws the comb onto `page` (clipped to it). Values below 1 for boxCount, pitch,
// toothWidth or lineThickness, or a toothHeight below 0, draw nothing.
void DrawComb(BitPage& page, const CombShape& shape);

}  // namespace pelorin::formgen
