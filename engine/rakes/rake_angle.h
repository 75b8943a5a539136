// The slope of a line as rake detection and tooth erasure measure it.
//
// The angle is kept in degrees on the RakeRecord and turned back into a tangent
// wherever a row offset is needed. Both conversions use fixed constants rather than
// an exact pi, and run in double precision in a fixed operand order (the build turns
// off fused multiply-add), so every platform computes the same rows.
#pragma once

#include "lines/line_record.h"

namespace pelorin {

// atan((y1 - y0) / (x1 - x0 + 1)) * 180 * 0.31830988619288864: positive when the row
// number grows with the column. The line must have x1 - x0 + 1 != 0 (every traced or
// merged line has x1 - x0 >= 16).
double LineAngleDegrees(const LineRecord& line);

// tan(degrees * 3.1415926535 * 0.005555555555555556).
double TangentOfDegrees(double degrees);

}  // namespace pelorin
