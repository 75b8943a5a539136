// One comb, one record: the engine may trace a thick or ragged base line twice, a few
// rows apart, and report the same row of boxes as two combs.
#pragma once

#include <vector>

#include "pelorin/pelorin.hpp"

namespace pelorin::scan {

// Keeps one of each set of combs whose spans mostly overlap and whose base lines lie
// within a line's thickness and a few rows of each other: the one with the most teeth
// (the first found of equals). The order of the rest is kept.
void DropDuplicateCombs(std::vector<pelorin::Comb>& combs);

}  // namespace pelorin::scan
