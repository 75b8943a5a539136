// Debris: what is left of a comb once the engine and the lid removal are done with
// it: tooth stubs, specks where teeth stood, pieces of the base line. Left on the
// page they are worse for a reader than the whole comb.
#pragma once

#include "comb_removal.h"

namespace pelorin::scan {

// For each comb of `removal`: where the engine took only part of its row, the rest of
// the row (box by box while the base line goes on and a tooth rises at the pitch)
// counts as the comb's, and its base line there is removed as the engine removes one.
// Then every piece of ink left on `ink` (the working page before cleaning, CV_8U, 255
// ink) that lies wholly where the comb's base line, lid and teeth are is removed: a
// piece that reaches beyond them is writing and stays. A comb whose base line or most
// of whose teeth still stand over its own span after that could not be removed whole,
// and is restored whole: nothing is removed where it lies, and it leaves
// removal.combs, as it is no longer a comb that was removed.
void RemoveDebris(const cv::Mat& ink, CombRemoval& removal);

}  // namespace pelorin::scan
