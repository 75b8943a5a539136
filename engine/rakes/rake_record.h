// RakeRecord and ToothSpan: one detected rake and its teeth.
//
// Coordinates are WorkImage coordinates (work_image.h). A rake refers to the line it
// stands on; the line stays owned by the line list. A rake owns its teeth array.
// Records are allocated zero-filled with EngineNew; fields stay in this order.
#pragma once

#include <cstdint>

#include "lines/line_record.h"

namespace pelorin {

struct ToothSpan {
  std::int32_t start;   // first column (a page column once the rake is accepted)
  std::int32_t end;     // last column, inclusive
  std::int32_t height;  // mean column height, rows
  std::int32_t width;   // end - start + 1
};

struct RakeRecord {
  std::int32_t x0;             // the line's x0
  std::int32_t y0;             // the line's y0
  std::int32_t x1;             // the line's x1
  std::int32_t y1;             // the line's y1
  std::int32_t lineThickness;  // the line's thickness
  std::int32_t pitch;          // distance between tooth centres, pixels
  std::int32_t toothHeight;    // mean tooth height, rows
  double angleDegrees;         // slope; positive when the row grows with the column
  ToothSpan* teeth;            // toothCount entries, left to right, owned
  std::int32_t toothCount;     // at least 3
  LineRecord* line;            // the line the rake stands on, not owned
  RakeRecord* next;
};

// Frees every rake of the list starting at `head`: its teeth array, then the record.
void ReleaseRakeList(RakeRecord* head);

}  // namespace pelorin
