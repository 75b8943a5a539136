// GdiCommands: the drawing functions of the graphics device interface as both players
// call them, in logical coordinates. They keep the current position, send figures to
// the path under construction between BeginPath and EndPath, and otherwise paint them
// through the canvas with the context's pen and brush.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <span>
#include <vector>

#include "image/qt/internal/device_context.h"
#include "image/qt/internal/metafile_canvas.h"

namespace pelorin::imaging::metafile {

class GdiCommands {
 public:
  // Both must outlive the commands.
  GdiCommands(DeviceContext& dc, MetafileCanvas& canvas) : dc_(dc), canvas_(canvas) {}

  // Figures that start at the current position and leave it at their last point.
  void MoveTo(QPointF point);
  void LineTo(QPointF point);
  void PolylineTo(std::span<const QPointF> points);
  void PolyBezierTo(std::span<const QPointF> points);  // three points per curve
  void ArcTo(const QRectF& box, QPointF start, QPointF end);
  void AngleArc(QPointF center, double radius, double startDegrees, double sweepDegrees);

  // Figures of their own; the closed ones are filled with the brush.
  void Polyline(std::span<const QPointF> points);
  void PolyBezier(std::span<const QPointF> points);  // a start point, then three per curve
  void Polygon(std::span<const QPointF> points);
  // `counts` split `points` into consecutive figures, filled as one with the
  // poly-fill mode; their sum must not exceed points.size().
  void PolyPolygon(std::span<const QPointF> points, std::span<const std::uint32_t> counts);
  void PolyPolyline(std::span<const QPointF> points, std::span<const std::uint32_t> counts);
  void Rectangle(const QRectF& box);
  void RoundRect(const QRectF& box, QSizeF corner);
  void Ellipse(const QRectF& box);
  void Arc(const QRectF& box, QPointF start, QPointF end);
  void Chord(const QRectF& box, QPointF start, QPointF end);
  void Pie(const QRectF& box, QPointF start, QPointF end);
  void SetPixel(QPointF point, QColor color);

  // The path bracket. The three painting calls use and discard the path.
  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  // Replaces the path by the outline that the selected pen would stroke along it.
  void WidenPath();

  // Text output (see TextRun).
  void TextOut(const TextRun& run) { canvas_.PaintText(run); }

  // Fills the union of `deviceRects` (device units) with `brush`.
  void FillRegion(const std::vector<QRectF>& deviceRects, const LogBrush& brush);
  // A block transfer without a source: the logical rectangle filled by `rop3`.
  void PatternBlt(const QRectF& logical, std::uint32_t rop3);
  // `sourceRect` of `source` (pixels, rows top down) stretched onto the logical
  // rectangle `dest`, whose negative extents mirror it.
  void StretchBitmap(const QImage& source, const QRectF& sourceRect, const QRectF& dest, std::uint32_t rop3,
                     double opacity = 1.0);
  // `sourceRect` of `source` unscaled in device pixels, its top left corner at the
  // logical point `dest`.
  void BitmapToDevice(const QImage& source, const QRectF& sourceRect, QPointF dest);

 private:
  void Figure(const QPainterPath& logical, bool closed);
  void Continue(const QPainterPath& logicalFromCurrentPosition);
  void PaintTakenPath(bool fill, bool stroke);

  DeviceContext& dc_;
  MetafileCanvas& canvas_;
};

}  // namespace pelorin::imaging::metafile
