// The anchor test of a short segment: is it tied to solid black beyond one of its
// ends, as the foot of a tooth or a piece of a thicker line is?
#pragma once

#include <cstdint>

#include "interface/work_image.h"

namespace pelorin {

// Looks at the page rows `rightEndRow` .. `rightEndRow` + 3 of `image` (the row of the
// segment's right-end mark and the three below it; they must exist). The right side anchors
// when, in one of those rows, the `solidBytes` bytes right of column `right`
// (columns right + 1 .. right + solidBytes) all exist and are 255; failing that, the
// left side anchors when the `solidBytes` bytes left of column `left`
// (left - 1 .. left - solidBytes, column 0 included) all exist and are 255.
// Columns are cell columns, that is page byte indexes. Only reads `image`.
bool IsSegmentAnchored(const WorkImage& image, std::int32_t rightEndRow, std::int32_t left, std::int32_t right,
                       std::int32_t solidBytes);

}  // namespace pelorin
