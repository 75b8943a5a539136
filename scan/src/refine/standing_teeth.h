// Teeth left standing on a removed comb: where the engine took a row of boxes at a
// multiple of its real pitch, it erased the base line and every second (or third)
// side, and the sides between stand on the cleaned page as loose bars.
#pragma once

#include "comb_removal.h"

namespace pelorin::scan {

// For each comb of `removal`: the bars of ink left on `ink` (the working page before
// cleaning, CV_8U, 255 ink) that stand where its base line was removed, of about its
// teeth's width and height, and that keep to a pitch of a half, a third or a quarter
// of its own at most places between its teeth, are its teeth too. Each such bar that
// nothing of the page's ink continues from (above it, beside it or through the line)
// is removed; a bar that goes on is writing and stays. The comb's record then gets
// the pitch it keeps to, the bars among its teeth and its cells split at them.
void RemoveStandingTeeth(const cv::Mat& ink, CombRemoval& removal);

}  // namespace pelorin::scan
