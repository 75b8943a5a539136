/*
 * Turns drawing calls in logical coordinates into painter paths in image coordinates and hands
 * them to the canvas. Shapes of their own go through Figure, those that extend from the current
 * position through Continue; both map the outline at once, so a later change of the mapping does
 * not move what is already recorded. While the path bracket records, both only collect into it,
 * and PaintTakenPath later empties it in one go. The usual order is therefore BeginPath, figures,
 * EndPath, then a fill or stroke. Pixel, region and bitmap calls bypass the bracket and paint
 * immediately.
 */
#include "image/qt/internal/gdi_commands.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <utility>

#include "image/qt/internal/gdi_shapes.h"
#include "image/qt/internal/gdi_to_qt.h"

namespace pelorin::imaging::metafile {
namespace {

QPainterPath Figures(std::span<const QPointF> points, std::span<const std::uint32_t> counts, bool closed) {
  QPainterPath path;
  std::size_t at = 0;
  for (const std::uint32_t count : counts) {
    // Stops at the first count that asks for more than is left: with 5 points and counts 3 and 4,
    // only the first figure is kept. `at` never passes the size, so the subtraction cannot wrap.
    if (count > points.size() - at) break;
    path.addPath(PolylinePath(points.subspan(at, count), closed));
    at += count;
  }
  return path;
}

}  // namespace

void GdiCommands::Figure(const QPainterPath& logical, bool closed) {
  const QPainterPath mapped = dc_.LogicalToImage().map(logical);
  PathBracket& bracket = dc_.pathBracket();
  if (bracket.recording) {
    bracket.path.addPath(mapped);
    // Ends any open figure, so that a following LineTo starts its own subpath instead of being
    // joined to this shape.
    bracket.figureOpen = false;
    return;
  }
  canvas_.PaintPath(mapped, closed, true);
}

void GdiCommands::Continue(const QPainterPath& logicalFromCurrentPosition) {
  const QPainterPath mapped = dc_.LogicalToImage().map(logicalFromCurrentPosition);
  PathBracket& bracket = dc_.pathBracket();
  if (!bracket.recording) {
    canvas_.PaintPath(mapped, false, true);
    return;
  }
  // The first piece after a MoveTo brings its own start point; later pieces are joined to it, so
  // that a run of LineTo calls stays one subpath that CloseFigure can close as a whole.
  if (bracket.figureOpen) {
    bracket.path.connectPath(mapped);
  } else {
    bracket.path.addPath(mapped);
    bracket.figureOpen = true;
  }
}

void GdiCommands::MoveTo(QPointF point) {
  dc_.state().currentPosition = point;
  dc_.pathBracket().figureOpen = false;
}

void GdiCommands::LineTo(QPointF point) {
  QPainterPath path(dc_.state().currentPosition);
  path.lineTo(point);
  Continue(path);
  dc_.state().currentPosition = point;
}

void GdiCommands::PolylineTo(std::span<const QPointF> points) {
  if (points.empty()) return;
  QPainterPath path(dc_.state().currentPosition);
  for (const QPointF& p : points) path.lineTo(p);
  Continue(path);
  dc_.state().currentPosition = points.back();
}

void GdiCommands::PolyBezierTo(std::span<const QPointF> points) {
  if (points.size() < 3) return;
  const QPainterPath path = BezierPath(dc_.state().currentPosition, points);
  Continue(path);
  // Integer division drops an incomplete curve just as BezierPath does: 8 points give 8 / 3 * 3 -
  // 1 = 5, the end of the second curve.
  dc_.state().currentPosition = points[points.size() / 3 * 3 - 1];
}

void GdiCommands::ArcTo(const QRectF& box, QPointF start, QPointF end) {
  const QPainterPath arc = ArcSegment(box, start, end, dc_.state().arcClockwise);
  if (arc.isEmpty()) return;
  QPainterPath path(dc_.state().currentPosition);
  // Adds the straight line from the current position to the start of the arc. An empty arc has
  // returned above and leaves the position alone.
  path.connectPath(arc);
  Continue(path);
  dc_.state().currentPosition = arc.currentPosition();
}

void GdiCommands::AngleArc(QPointF center, double radius, double startDegrees, double sweepDegrees) {
  const QPainterPath arc = AngleArcSegment(center, radius, startDegrees, sweepDegrees);
  if (arc.isEmpty()) return;
  QPainterPath path(dc_.state().currentPosition);
  path.connectPath(arc);
  Continue(path);
  dc_.state().currentPosition = arc.currentPosition();
}

void GdiCommands::Polyline(std::span<const QPointF> points) {
  if (points.size() >= 2) Figure(PolylinePath(points, false), false);
}

void GdiCommands::PolyBezier(std::span<const QPointF> points) {
  if (points.size() >= 4) Figure(BezierPath(points.front(), points.subspan(1)), false);
}

void GdiCommands::Polygon(std::span<const QPointF> points) {
  if (points.size() >= 2) Figure(PolylinePath(points, true), true);
}

void GdiCommands::PolyPolygon(std::span<const QPointF> points, std::span<const std::uint32_t> counts) {
  Figure(Figures(points, counts, true), true);
}

void GdiCommands::PolyPolyline(std::span<const QPointF> points, std::span<const std::uint32_t> counts) {
  Figure(Figures(points, counts, false), false);
}

void GdiCommands::Rectangle(const QRectF& box) { Figure(RectanglePath(box), true); }

void GdiCommands::RoundRect(const QRectF& box, QSizeF corner) { Figure(RoundRectPath(box, corner), true); }

void GdiCommands::Ellipse(const QRectF& box) { Figure(EllipsePath(box), true); }

void GdiCommands::Arc(const QRectF& box, QPointF start, QPointF end) {
  Figure(ArcPath(box, start, end, dc_.state().arcClockwise, ArcClosure::kOpen), false);
}

void GdiCommands::Chord(const QRectF& box, QPointF start, QPointF end) {
  Figure(ArcPath(box, start, end, dc_.state().arcClockwise, ArcClosure::kChord), true);
}

void GdiCommands::Pie(const QRectF& box, QPointF start, QPointF end) {
  Figure(ArcPath(box, start, end, dc_.state().arcClockwise, ArcClosure::kPie), true);
}

void GdiCommands::SetPixel(QPointF point, QColor color) {
  // Only the position follows the logical mapping; the square added below is one device unit wide
  // at any logical scale. The world transform applies first, then the page mapping.
  const QTransform toDevice = dc_.state().world * dc_.PageToDevice();
  const QPointF device = toDevice.map(point);
  QPainterPath path;
  path.addRect(dc_.DeviceToImage().mapRect(QRectF(device.x(), device.y(), 1, 1)));
  LogBrush brush;
  brush.color = color;
  canvas_.FillWithBrush(path, brush, kRopPatCopy);
}

void GdiCommands::BeginPath() {
  dc_.pathBracket() = PathBracket{};
  dc_.pathBracket().recording = true;
}

void GdiCommands::EndPath() {
  dc_.pathBracket().recording = false;
  dc_.pathBracket().figureOpen = false;
}

void GdiCommands::AbortPath() { dc_.pathBracket() = PathBracket{}; }

void GdiCommands::CloseFigure() {
  PathBracket& bracket = dc_.pathBracket();
  if (!bracket.recording) return;
  bracket.path.closeSubpath();
  // The current position stays where it was, so the next LineTo starts a new subpath there.
  bracket.figureOpen = false;
}

void GdiCommands::PaintTakenPath(bool fill, bool stroke) {
  // Resets the bracket before painting, so a path is painted at most once and a second call finds
  // nothing. The path is already in image coordinates and must not be mapped again.
  const QPainterPath path = std::exchange(dc_.pathBracket(), PathBracket{}).path;
  if (!path.isEmpty()) canvas_.PaintPath(path, fill, stroke);
}

void GdiCommands::FillPath() { PaintTakenPath(true, false); }

void GdiCommands::StrokePath() { PaintTakenPath(false, true); }

void GdiCommands::StrokeAndFillPath() { PaintTakenPath(true, true); }

void GdiCommands::WidenPath() {
  PathBracket& bracket = dc_.pathBracket();
  const QSize size = dc_.imageSize();
  // The recorded path is in image coordinates, so the pen is scaled to them too; `plain` leaves
  // out the dashes. The width limit grows with the image: 100 by 50 pixels give 2 * 150 + 16 =
  // 316.
  const QPen pen = ImagePen(dc_.state().pen, canvas_.PenScale(), 2.0 * (size.width() + size.height()) + 16, true);
  if (pen.style() == Qt::NoPen || bracket.path.isEmpty()) return;
  QPainterPathStroker stroker(pen);
  // ImagePen gives thin pens the width 0, which has no area to outline.
  stroker.setWidth(std::max(pen.widthF(), 1.0));
  bracket.path = stroker.createStroke(bracket.path);
  bracket.figureOpen = false;
}

void GdiCommands::FillRegion(const std::vector<QRectF>& deviceRects, const LogBrush& brush) {
  QPainterPath path;
  for (const QRectF& r : deviceRects) path.addRect(dc_.DeviceToImage().mapRect(r.normalized()));
  if (!path.isEmpty()) canvas_.FillWithBrush(path, brush, kRopPatCopy);
}

void GdiCommands::PatternBlt(const QRectF& logical, std::uint32_t rop3) {
  // Maps the outline rather than the rectangle, because mapRect would widen a rotated or sheared
  // one to its bounding box.
  canvas_.FillWithBrush(dc_.LogicalToImage().map(RectanglePath(logical)), dc_.state().brush, rop3);
}

void GdiCommands::StretchBitmap(const QImage& source, const QRectF& sourceRect, const QRectF& dest, std::uint32_t rop3,
                                double opacity) {
  // Zero extents would divide by zero below or cover nothing; negative ones pass on purpose, since
  // they mirror.
  if (sourceRect.width() == 0 || sourceRect.height() == 0 || dest.width() == 0 || dest.height() == 0) return;
  const double sx = dest.width() / sourceRect.width();
  const double sy = dest.height() / sourceRect.height();
  // Sends the corner of `sourceRect` to the corner of `dest`. Source x 10 and width 20 onto x 100
  // and width -40 give sx = -2 and an offset of 120, so 10 lands on 100 and 30 on 60.
  const QTransform sourceToLogical(sx, 0, 0, sy, dest.x() - sourceRect.x() * sx, dest.y() - sourceRect.y() * sy);
  canvas_.PaintBitmap(source, sourceRect, sourceToLogical * dc_.LogicalToImage(), rop3, opacity);
}

void GdiCommands::BitmapToDevice(const QImage& source, const QRectF& sourceRect, QPointF dest) {
  const QPointF device = (dc_.state().world * dc_.PageToDevice()).map(dest);
  const QTransform sourceToDevice = QTransform::fromTranslate(device.x() - sourceRect.x(), device.y() - sourceRect.y());
  canvas_.PaintBitmap(source, sourceRect, sourceToDevice * dc_.DeviceToImage(), kRopSrcCopy);
}

}  // namespace pelorin::imaging::metafile
