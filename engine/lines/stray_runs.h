// The cleaning pass that runs before segment tracing: it keeps only the vertical
// black runs that can belong to a horizontal line.
#pragma once

#include <cstdint>

#include "interface/work_image.h"

namespace pelorin {

// Leaves the maps as this pass leaves them: it visits every cell of `workingCopy` (a
// byte copy of `changeMap`, same geometry) in raster order and, for each cell
// p = (r, c) still set when reached (an upper-edge mark):
//   - p is isolated when none of (r, c + 1), (r + 1, c + 1), (r - 1, c + 1),
//     (r, c - 1), (r + 1, c - 1), (r - 1, c - 1) is set in the working copy;
//     an isolated p is cleared in both maps;
//   - the first set cell below p, i rows down (p's lower-edge mark), is cleared in
//     the working copy, and in `changeMap` too when p was isolated;
//   - when i > `tallestRun`, p is cleared in both maps and its lower-edge mark in
//     `changeMap`.
// Afterwards the working copy holds exactly the upper-edge marks of the kept runs
// and `changeMap` both marks of the kept runs. `onsetMap` is the OnsetMap built with
// `changeMap` (the upper-edge marks; only read). Requires the border invariants of
// cell_map.h.
void RemoveStrayRuns(std::uint8_t* workingCopy, WorkImage& changeMap, const WorkImage& onsetMap,
                     std::int32_t tallestRun);

}  // namespace pelorin
