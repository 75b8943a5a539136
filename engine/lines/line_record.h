// LineRecord: one traced line segment, or a merged line made of several.
//
// Coordinates are WorkImage coordinates (work_image.h). A segment covers the cells
// x0 / 8 + 1 .. x1 / 8 - 1 of the cell map; y0 and y1 are the rows of the upper-edge
// marks at its leftmost and rightmost cell (its black run starts one row lower).
// Invariants of a traced record: x0 and x1 multiples of 8, x1 - x0 >= 16,
// extent >= 8, thickness >= 1, 0 <= fillPercent <= 100, kind 1, 2 or 8, no parts.
// A merged line (kind 16) owns its parts list; every list owns its records.
// Records are allocated zero-filled with EngineNew; fields stay in this order.
#pragma once

#include <cstdint>

namespace pelorin {

enum LineKind : std::int32_t {
  kLineSolid = 1,
  kLineBroken = 2,
  kLineShortAnchored = 8,
  kLineMerged = 16,
};

struct LineRecord {
  std::int32_t x0;             // 8 pixels left of the first pixel
  std::int32_t y0;             // row of the upper-edge mark at the leftmost cell
  std::int32_t x1;             // one past the last pixel
  std::int32_t y1;             // row of the upper-edge mark at the rightmost cell
  std::int32_t extent;         // x1 - x0 - 8
  std::int32_t coveredLength;  // extent, or for a merged line the sum of its parts' widths
  std::int32_t thickness;      // mean run height, rows
  std::int32_t fillPercent;    // 0..100
  std::int32_t kind;           // LineKind
  LineRecord* parts;           // merged lines only, owned
  LineRecord* next;            // next record of the list that holds this one
};

// Frees every record of the list starting at `head`, each with its parts list.
void ReleaseLineList(LineRecord* head);

}  // namespace pelorin
