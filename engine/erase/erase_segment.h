// Line erasure of one segment: follows a traced segment column by column through the
// transition maps and clears the line's rows, keeping the strokes that cross it.
//
// Work is done a WorkImage byte (one cell column, eight pixels) at a time; byte b of
// a page row and cell column b of the maps stand for the same eight pixels
// (work_image.h gives the bit layout).
#pragma once

#include "interface/work_image.h"
#include "lines/line_record.h"

namespace pelorin {

// Erases `segment` (a line without parts, or one part of a merged line) from `image`.
//
// Inputs: the page; its ChangeMap and OnsetMap as line detection left them (the maps'
// geometry follows from the page: one cell per page byte, same height, set bits only in
// rows 2 .. height - 4); of the segment x0, y0, x1 and thickness T.
// Cell columns x0 / 8 + 1 .. x1 / 8 - 1 are followed from the mark in row y0; in each,
// a black run of fewer than T + 4 cell rows below the followed mark is erased through
// the row under it, and the partly covered bytes just outside the first and last
// column are cut in the rows of the first and last column's span. A column whose run
// is thicker, or that has no mark below the followed row, is left as it is.
// A segment that does not start on a mark, or covers no cell column, is left alone.
// Only page bytes change, only from black to white, and never outside a row; the maps
// are only read.
void EraseSegment(WorkImage& image, const WorkImage& changeMap, const WorkImage& onsetMap, const LineRecord& segment);

}  // namespace pelorin
