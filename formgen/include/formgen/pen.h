// Pen: draws strokes of a round pen onto a BitPage. Every visible mark of the
// generator except the ruled elements (combs, lines, boxes: rectangles of pixels) is
// drawn through here, printed text with a steady pen and handwriting with a pen
// whose width changes along the stroke.
//
// Coordinates are in pixels, x to the right and y down, with (0, 0) the top-left
// corner of pixel (0, 0); pixel (i, j) has its centre at (i + 0.5, j + 0.5).
// Drawing is clipped to the page.
#pragma once

#include <vector>

#include "formgen/bit_page.h"

namespace pelorin::formgen {

struct PenPoint {
  double x = 0;
  double y = 0;
  double width = 1;  // pen diameter in pixels at this point
};

// Blackens every pixel whose centre lies within width / 2 of (x, y). A pen narrower
// than 1.5 pixels blackens the pixel under (x, y) alone, so thin strokes stay one
// pixel wide instead of breaking up.
void StampPen(BitPage& page, double x, double y, double width);

// Draws the pen along the straight segments between consecutive points, the width
// changing linearly from point to point. Samples lie at most half a pixel apart, so
// the stroke has no gaps. A single point draws one dot.
void DrawPolyline(BitPage& page, const std::vector<PenPoint>& points);

// The smooth curve (a uniform Catmull-Rom spline) through `points`, sampled at most
// half a pixel apart and ready for DrawPolyline. With `closed` the curve returns to
// the first point and is smooth there too. Fewer than two points come back unchanged.
std::vector<PenPoint> SmoothCurve(const std::vector<PenPoint>& points, bool closed);

}  // namespace pelorin::formgen
