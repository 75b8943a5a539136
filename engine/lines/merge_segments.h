// Line merging: joins the traced pieces of one line into merged lines and prunes
// the line list.
#pragma once

#include "lines/line_record.h"

namespace pelorin {

// Step 1 of MergeSegments on the list at `head`: passes from the head exchange each
// pair of neighbours A, B (A first) where A begins at or right of B's last cell
// (A.x0 >= B.x1 - 8) and |A.y0 - B.y1| < 8, A then being compared with its new
// successor, until a pass exchanges nothing. Gives the list that such whole passes
// give, without walking the parts of the list that a pass cannot change.
void ReorderSegments(LineRecord*& head);

// Rewrites the line list of the EngineState in place (traced records of kinds 1, 2
// and 8 in the raster order of their start cells):
//   1. reorders neighbours so that a piece lying right of the next one (and within
//      7 rows of it) comes after it, until no pass exchanges anything;
//   2. joins to each record the records that directly follow it and continue it on
//      the right (fewer than setting 256 empty cells, within 4 rows) or on the left,
//      stopping at the first that does neither;
//   3. replaces each joined group by one merged line of kind 16 that owns the group
//      as its parts, in list order;
//   4. drops from each merged line's parts those thicker than its thickness + 1 and
//      shorter than 40 pixels;
//   5. drops the kind-8 records that stand in the list itself.
// Dropped records are freed. When a merged line cannot be allocated its group stays
// unjoined. The list stays well formed; nothing is reported.
void MergeSegments();

}  // namespace pelorin
