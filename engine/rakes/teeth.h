// Teeth: the maximal runs of columns with a non-zero height in a line's search window.
#pragma once

#include <cstdint>

#include "rakes/rake_record.h"

namespace pelorin {

// The number of maximal runs of consecutive non-zero entries of heights[0 .. count - 1].
std::int32_t CountTeeth(const std::int32_t* heights, std::int32_t count);

// Writes one ToothSpan per run, left to right, into teeth (room for CountTeeth of
// the same heights): start and end are window columns, width = end - start + 1,
// height = the sum of the run's heights / width (integer division).
void CollectTeeth(const std::int32_t* heights, std::int32_t count, ToothSpan* teeth);

// start + (end - start) / 2.
inline std::int32_t ToothCentre(const ToothSpan& tooth) { return tooth.start + (tooth.end - tooth.start) / 2; }

}  // namespace pelorin
