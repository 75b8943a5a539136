/*
 * Builds shape outlines as painter paths without any state or mapping. Boxes may have negative
 * extents and are normalized first. The elliptic arcs turn their radial points into angles with
 * ParametricAngle and into a signed sweep with Sweep, the form in which QPainterPath takes arcs.
 */
#include "image/qt/internal/gdi_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorin::imaging::metafile {
namespace {

// The angle of a point on the ellipse's parametric circle, in degrees counter-clockwise
// from 3 o'clock with y pointing down: the angle that QPainterPath's arcs expect.
double ParametricAngle(const QRectF& box, QPointF point) {
  // Dividing by the half extents turns the ellipse into a unit circle, so the box must not be
  // empty; the callers check that. In a box of 200 by 100 around the origin, the point (100, -50)
  // gives dx = 1, dy = -1 and thus 45 degrees.
  const QPointF c = box.center();
  const double dx = (point.x() - c.x()) / (box.width() / 2);
  const double dy = (point.y() - c.y()) / (box.height() / 2);
  return std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
}

// The sweep from `from` to `to`, in (0, 360] counter-clockwise or [-360, 0) clockwise.
double Sweep(double from, double to, bool clockwise) {
  // fmod keeps the sign of its first argument, so a result of zero or less needs one more turn.
  // From 350 to 10 gives -340, then 20; clockwise the same pair gives -340. Equal angles become a
  // whole turn.
  double ccw = std::fmod(to - from, 360.0);
  if (ccw <= 0) ccw += 360.0;
  if (!clockwise) return ccw;
  double cw = std::fmod(from - to, 360.0);
  if (cw <= 0) cw += 360.0;
  return -cw;
}

}  // namespace

QPainterPath RectanglePath(const QRectF& box) {
  QPainterPath path;
  path.addRect(box.normalized());
  return path;
}

QPainterPath RoundRectPath(const QRectF& box, QSizeF corner) {
  const QRectF r = box.normalized();
  // Limits each radius to half the box, so that opposite corners cannot overlap.
  const double rx = std::min(std::abs(corner.width()) / 2, r.width() / 2);
  const double ry = std::min(std::abs(corner.height()) / 2, r.height() / 2);
  QPainterPath path;
  if (rx <= 0 || ry <= 0) {
    path.addRect(r);
  } else {
    path.addRoundedRect(r, rx, ry, Qt::AbsoluteSize);
  }
  return path;
}

QPainterPath EllipsePath(const QRectF& box) {
  QPainterPath path;
  path.addEllipse(box.normalized());
  return path;
}

QPainterPath ArcSegment(const QRectF& box, QPointF start, QPointF end, bool clockwise) {
  const QRectF r = box.normalized();
  QPainterPath path;
  if (r.width() <= 0 || r.height() <= 0) return path;
  const double from = ParametricAngle(r, start);
  const double sweep = Sweep(from, ParametricAngle(r, end), clockwise);
  // Without this move, arcTo would draw a line from the path's origin to the start of the arc.
  path.arcMoveTo(r, from);
  path.arcTo(r, from, sweep);
  return path;
}

QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, bool clockwise, ArcClosure closure) {
  const QRectF r = box.normalized();
  if (r.width() <= 0 || r.height() <= 0) return {};
  if (closure != ArcClosure::kPie) {
    QPainterPath path = ArcSegment(r, start, end, clockwise);
    if (closure == ArcClosure::kChord) path.closeSubpath();
    return path;
  }
  const double from = ParametricAngle(r, start);
  QPainterPath path;
  // Starting at the centre makes arcTo draw the first radius; closing the subpath draws the
  // second.
  path.moveTo(r.center());
  path.arcTo(r, from, Sweep(from, ParametricAngle(r, end), clockwise));
  path.closeSubpath();
  return path;
}

QPainterPath AngleArcSegment(QPointF center, double radius, double startDegrees, double sweepDegrees) {
  QPainterPath path;
  if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return path;
  const double r = std::abs(radius);
  const QRectF box(center.x() - r, center.y() - r, 2 * r, 2 * r);
  const double start = std::fmod(startDegrees, 360.0);
  path.arcMoveTo(box, start);
  // More than one turn would only retrace the circle: a sweep of 720 is drawn as 360 and ends at
  // its start.
  path.arcTo(box, start, std::clamp(sweepDegrees, -360.0, 360.0));
  return path;
}

QPainterPath PolylinePath(std::span<const QPointF> points, bool closed) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points.front());
  for (const QPointF& p : points.subspan(1)) path.lineTo(p);
  if (closed) path.closeSubpath();
  return path;
}

QPainterPath BezierPath(QPointF start, std::span<const QPointF> points) {
  QPainterPath path;
  path.moveTo(start);
  // Adding to `i` avoids `size() - 3`, which would wrap for fewer than three points.
  for (std::size_t i = 0; i + 3 <= points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
  return path;
}

}  // namespace pelorin::imaging::metafile
