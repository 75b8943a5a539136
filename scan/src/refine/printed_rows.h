// Printed matter that the engine took for combs: letters standing on an underline,
// digits on the lid of a row of boxes, the cells of a grid or a table, the stems and
// beams of notes on a staff. None of it is a row of character boxes, and none of it
// may go.
#pragma once

#include "comb_removal.h"

namespace pelorin::scan {

// Gives back what the engine removed for each comb of `removal` that the evidence on
// `ink` (the working page before cleaning, CV_8U, 255 ink, at `dpi`) shows to be print
// (print_evidence.h), or that stands on another comb's lid without a lid of its own,
// except where a comb that stays has its parts; and drops those combs from
// removal.combs, so that no later refinement works on them.
void RestorePrintedRows(const cv::Mat& ink, double dpi, CombRemoval& removal);

}  // namespace pelorin::scan
