// CellMap: the page reduced 8:1 horizontally, one cell per WorkImage byte.
//
// The cell map is a WorkImage-shaped record (bit layout in work_image.h):
//   - width (in cells) = the page's stride: cell j stands for byte j of every page
//     row, that is for pixels 8j .. 8j + 7, spare bytes included;
//   - height = rows = the page's height;
//   - stride = width / 8 + 1 bytes, so every row has at least one spare bit right of
//     its last cell (a whole spare byte when width is a multiple of 8); spare bits
//     are always 0.
// A cell is black (1) when its byte holds at least `threshold` black pixels.
#pragma once

#include <cstdint>

#include "interface/work_image.h"

namespace pelorin {

// A new cell map of `image`, or null when an allocation fails. `threshold` is the
// number of black pixels (1..8) that makes a byte a black cell. Only reads `image`.
WorkImage* BuildCellMap(const WorkImage& image, std::int32_t threshold);

// Whitens the border of a cell map: rows 0, 1, 2 and the last three rows (those that
// exist; a map of at most 6 rows becomes all white), then cell 0 of every row.
// Afterwards every column starts and ends white, so the transition maps built from
// it hold marks only in rows 2 .. height - 4 and columns 1 .. width - 1, in pairs.
void ClearCellMapBorder(WorkImage& cellMap);

}  // namespace pelorin
