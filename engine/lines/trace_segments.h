// Segment tracing: finds the horizontal line segments of a page as chains of run
// tops in the ChangeMap and records each as a LineRecord.
//
// A segment is a chain of upper-edge marks running from cell column to cell column
// with a step of at most one row, over runs that are at most setting 4096 rows tall
// and not isolated one-cell-wide runs. Its ends are found by walking the chain right
// and left from the first cell the raster scan meets.
#pragma once

#include <cstdint>

#include "interface/work_image.h"

namespace pelorin {

// Traces the segments of `image` (only read) in the ChangeMap of the EngineState,
// appending LineRecords to the state's line list (empty on entry) in the raster
// order of their start cells, then merges the list (merge_segments.h).
//   - Long segments (at least setting 1024 cells) become kind 1 (fill >= 80) or
//     kind 2 records with rounded thickness.
//   - Short segments anchored to setting 512 solid bytes become kind 8 records with
//     truncated thickness when setting 8192 is non-zero, and nothing otherwise.
//   - The ChangeMap is cleaned in place: the marks of isolated runs, of runs taller
//     than setting 4096 and of unanchored short segments are removed.
// Requires the border invariants of cell_map.h in the ChangeMap.
// Returns 0; 1 when there is no ChangeMap (or no OnsetMap beside it) or its working
// copy cannot be allocated (nothing is traced, the list stays empty), and 1 when a LineRecord cannot be
// allocated (tracing stops there; the records made so far are merged and kept).
std::int32_t TraceSegments(const WorkImage& image);

}  // namespace pelorin
