// Tooth erasure: clears what is left of one tooth of a rake once its line is gone.
//
// Works pixel by pixel on a window around the tooth: its columns widened by two on
// either side, and the rows from just under the line up to a little above the tooth.
// In that window a black pixel is cleared only when the horizontal black run through
// it is short enough to belong to the tooth, so strokes crossing the tooth survive.
#pragma once

#include "interface/work_image.h"
#include "rakes/rake_record.h"

namespace pelorin {

// Erases `tooth` (one of rake.teeth, page columns) from `image`.
//
// Reads rake.y0, rake.angleDegrees and rake.line's x0 and thickness. The line's row
// offset at the tooth, dy = trunc(tan(angle) * (start - line.x0)), places the base row
// Rb = y0 + dy + thickness + 2 (at most height - 1); rows Rb upwards, height + dy +
// thickness + 7 of them counted from Rb, are visited, row 0 never. Columns start - 2
// (at least 0) to end + 2 (below the page width) are visited left to right. Each
// visited black pixel is cleared when the run through it starts at most two pixels
// to its left within the window's left bound and ends at least three pixels short of
// its right bound (pixels at or beyond the page width count as white there).
// Only pixels inside the page change, only from black to white; nothing outside a row
// is read.
void EraseTooth(WorkImage& image, const RakeRecord& rake, const ToothSpan& tooth);

}  // namespace pelorin
