// MetafileCanvas: paints what the drawing records produce onto the rendered image with
// Qt's painter, in image pixels, using the pen, brush, font, colours, background mode,
// raster operation and clip region of the device context. Every operation charges the
// context's work budget and is dropped once the budget is spent; shapes that reach
// beyond kCoordinateLimit are dropped too.
//
// A canvas made without an image only measures: it collects the bounds of what it
// would paint, which sizes plain metafiles that give no frame of their own.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "image/qt/internal/device_context.h"

namespace pelorin::imaging::metafile {

// Options of ExtTextOut.
inline constexpr std::uint32_t kTextOpaque = 0x0002;
inline constexpr std::uint32_t kTextClipped = 0x0004;
inline constexpr std::uint32_t kTextGlyphIndex = 0x0010;

// One text output: `text` at `reference` (logical), aligned by the context's text
// alignment; `advances` are the logical distances from each UTF-16 unit to the next
// (empty for the font's own spacing); `rect` is the logical rectangle of the options.
struct TextRun {
  QPointF reference;
  QString text;
  std::vector<double> advances;
  std::uint32_t options = 0;
  std::optional<QRectF> rect;
};

class MetafileCanvas {
 public:
  // Paints onto `image` (Format_RGB32), or only measures when it is null. `defaultFontHeight`
  // is the height in image pixels of a font that asks for the default height. The
  // context and the image must outlive the canvas.
  MetafileCanvas(DeviceContext& dc, QImage* image, double defaultFontHeight);
  ~MetafileCanvas();
  MetafileCanvas(const MetafileCanvas&) = delete;
  MetafileCanvas& operator=(const MetafileCanvas&) = delete;

  // The united bounds in image pixels of everything painted or measured so far.
  QRectF bounds() const { return bounds_; }

  // Image pixels per logical unit for pen widths.
  double PenScale() const;

  // Fills `imagePath` with the selected brush, strokes it with the selected pen, or both.
  void PaintPath(const QPainterPath& imagePath, bool fill, bool stroke);

  // Fills `imagePath` with `brush` under a block-transfer raster operation without a
  // source: pattern copy, AND, OR and XOR, destination inversion, blackness and
  // whiteness. Other operations leave the picture as it is.
  void FillWithBrush(const QPainterPath& imagePath, const LogBrush& brush, std::uint32_t rop3);

  // Draws `text` (see TextRun). Inside a path bracket the glyph outlines join the path
  // instead. With kTextUpdateCurrentPosition alignment the current position moves past the text.
  void PaintText(const TextRun& run);

  // Draws `sourceRect` (pixels of `source`, rows top down) mapped by `sourceToImage`,
  // combined with the picture by `rop3`, at `opacity` (0 to 1).
  void PaintBitmap(const QImage& source, const QRectF& sourceRect, const QTransform& sourceToImage, std::uint32_t rop3,
                   double opacity = 1.0);

 private:
  // Paints `imagePath` with `pen` and `brush` by `mode` at `opacity`, after the checks
  // and the budget; `opaqueBackground` fills hatch gaps and dash gaps with the
  // background colour.
  void Paint(const QPainterPath& imagePath, const QPen& pen, const QBrush& brush, QPainter::CompositionMode mode,
             bool opaqueBackground);
  // False when the operation covering `imageBounds` is to be skipped: outside the
  // coordinate limit, outside the picture, or beyond the budget (charged `cost` plus,
  // when `fills`, `workPerPixel` for each pixel covered). Measuring canvases record the
  // bounds and also answer false.
  bool Admit(const QRectF& imageBounds, std::int64_t cost, bool fills, std::int64_t workPerPixel = 1);
  void ApplyClip(const std::optional<QRegion>& extra);

  DeviceContext& dc_;
  QImage* image_;
  std::unique_ptr<QPainter> painter_;
  double defaultFontHeight_;
  QRectF bounds_;
};

}  // namespace pelorin::imaging::metafile
