/*
 * Turns a line's end points into an angle and an angle into a tangent; the two undo each other up
 * to rounding.
 */
#include "rakes/rake_angle.h"

#include <cmath>

namespace pelorin {

double LineAngleDegrees(const LineRecord& line) {
  const double rise = static_cast<double>(line.y1 - line.y0);
  const double run = static_cast<double>(line.x1 - line.x0 + 1);
  return std::atan(rise / run) * 180.0 * 0.31830988619288864;
}

double TangentOfDegrees(double degrees) { return std::tan(degrees * 3.1415926535 * 0.005555555555555556); }

}  // namespace pelorin
