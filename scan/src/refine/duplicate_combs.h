// One comb, one record: the engine may trace a thick or ragged base line twice, a few
// rows apart, and report the same row of boxes as two combs; or report a long row as
// two pieces that overlap by a box or two.
#pragma once

#include <vector>

#include "pelorin/pelorin.hpp"

namespace pelorin::scan {

// Keeps one of each set of combs whose spans mostly overlap and whose base lines lie
// within a line's thickness and a few rows of each other: the one with the most teeth
// (the first found of equals). The order of the rest is kept.
void DropDuplicateCombs(std::vector<pelorin::Comb>& combs);

// Joins each two combs on one base line, at one pitch, that share a tooth (two pieces
// of one row) into one: from the first one's left end to the other's right end, with
// the teeth and cells of both once, the thicker line, and the mean tooth height. The
// joined comb takes the first piece's place.
void JoinPiecesOfRows(std::vector<pelorin::Comb>& combs);

}  // namespace pelorin::scan
