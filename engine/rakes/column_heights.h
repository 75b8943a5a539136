// Column heights: how far the black run standing on a line rises in each pixel
// column of the line's search window. Teeth are found from these heights.
//
// Pixels follow the layout of work_image.h (bit value 1 is black, row 0 at the top).
#pragma once

#include <cstdint>

#include "interface/work_image.h"

namespace pelorin {

// A column must rise more than this many rows to count at all.
inline constexpr std::int32_t kLowestToothRows = 10;

// Fills heights[0 .. columnCount - 1] for the page columns firstColumn + b.
//
// For window column b the base row is baseRow + trunc(b * tanA), clamped to
// 1 .. height - 1 (the offset runs from the window's first column). Going up from the
// base row, up to 5 white rows are passed over; the height is then the number of
// consecutive black pixels upwards from the first black one, row 0 never counted. A
// column that finds no black pixel within those 6 rows, a column at or right of the
// page width, and every height of kLowestToothRows or less give 0.
//
// Requires firstColumn >= 0 and columnCount >= 0; reads only the image.
void MeasureColumnHeights(const WorkImage& image, std::int32_t firstColumn, std::int32_t columnCount,
                          std::int32_t baseRow, double tanA, std::int32_t* heights);

}  // namespace pelorin
