// The combs of a run as the C++ interface reports them: the engine's rake records,
// which are in WorkImage coordinates (the page turned by 180 degrees), carried over to
// the picture's own coordinates (origin at the top-left pixel, x to the right, y down).
// This is the only place where that conversion is made.
#pragma once

#include <vector>

#include "pelorin/pelorin.hpp"
#include "rakes/rake_record.h"

namespace pelorin {

// One Comb per rake of the list at `rakes`, in list order. `original` is the page as
// it was handed to the run (its ink still in place), `original.width` the page width
// the rake coordinates were measured on. The engine places a line's ends to 8 columns;
// each end is moved to the last column of ink of the line itself, read from
// `original`.
std::vector<Comb> CombsOnPicture(const RakeRecord* rakes, const PageView& original);

}  // namespace pelorin
