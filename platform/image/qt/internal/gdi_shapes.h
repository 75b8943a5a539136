// The outlines of the metafile shapes in logical coordinates: rectangles, rounded
// rectangles, ellipses, elliptic arcs, chords and pies given by a bounding box and two
// radial points, poly-lines and Bezier chains. Angles follow the logical y axis
// pointing down: counter-clockwise is counter-clockwise as the picture shows it when
// the mapping does not mirror it.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <span>

namespace pelorin::imaging::metafile {

enum class ArcClosure { kOpen, kChord, kPie };

QPainterPath RectanglePath(const QRectF& box);

// `corner` is the width and height of the ellipse that rounds each corner.
QPainterPath RoundRectPath(const QRectF& box, QSizeF corner);

QPainterPath EllipsePath(const QRectF& box);

// The part of the ellipse inscribed in `box` from where the ray from its centre
// through `start` meets it to where the ray through `end` does, drawn counter-clockwise
// (or clockwise), as an open arc, a chord or a pie. Equal rays give the whole ellipse.
// An empty box gives an empty path.
QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, bool clockwise, ArcClosure closure);

// The arc alone, for figures that continue from the current position: its first
// element is the arc's start point.
QPainterPath ArcSegment(const QRectF& box, QPointF start, QPointF end, bool clockwise);

// The arc of the circle around `center` from `startDegrees`, swept by `sweepDegrees`
// (positive counter-clockwise), as a segment starting at its first point.
QPainterPath AngleArcSegment(QPointF center, double radius, double startDegrees, double sweepDegrees);

// An open or closed poly-line through `points`; empty for no points.
QPainterPath PolylinePath(std::span<const QPointF> points, bool closed);

// Cubic Bezier curves from `start`, three points (two controls, then the end) per
// curve; points beyond the last whole curve are ignored.
QPainterPath BezierPath(QPointF start, std::span<const QPointF> points);

}  // namespace pelorin::imaging::metafile
