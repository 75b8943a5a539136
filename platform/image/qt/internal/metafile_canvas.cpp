/*
 * Turns paths, text runs and bitmaps into QPainter calls, reading colours, modes and clip from the
 * device context at each call. Path operations funnel through Paint, while text and bitmaps drive
 * the painter themselves. Before touching the painter each asks Admit, which rejects what cannot
 * show, extends the bounds and charges the budget. A measuring canvas has no painter, and Admit
 * answering false there is what keeps the null pointer from being used. Painter state persists
 * between calls, so operations reset the transform and set clip and composition mode before
 * drawing.
 */
#include "image/qt/internal/metafile_canvas.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/qt/internal/gdi_to_qt.h"

namespace pelorin::imaging::metafile {
namespace {

// Dashing a path longer than this many times the picture's width plus height would
// take far more time than it shows; such paths are drawn solid.
constexpr double kMaxDashedLengthFactor = 64.0;

// What painting costs in the budget's units (about a pixel filled each): a dashed pen
// and text cost more per pixel than a fill.
constexpr double kDashedStrokeWork = 32.0;
constexpr std::int64_t kTextWork = 4;

// Each side rounds up on its own: 10.2 by 0.5 counts as 11 * 1 = 11 pixels, so a thin sliver still
// costs something. Admit passes only rectangles already cut to the picture, which keeps the
// conversion in range.
std::int64_t CeilArea(const QRectF& r) {
  return static_cast<std::int64_t>(std::ceil(r.width())) * static_cast<std::int64_t>(std::ceil(r.height()));
}

// Normalizing first makes a rectangle with negative sides grow outward too, instead of shrinking.
QRectF Inflated(const QRectF& r, double margin) { return r.normalized().adjusted(-margin, -margin, margin, margin); }

}  // namespace

MetafileCanvas::MetafileCanvas(DeviceContext& dc, QImage* image, double defaultFontHeight)
    : dc_(dc), image_(image), defaultFontHeight_(defaultFontHeight) {
  if (image_ != nullptr) {
    painter_ = std::make_unique<QPainter>(image_);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
  }
}

MetafileCanvas::~MetafileCanvas() = default;

// The square root of the determinant is the geometric mean of the two axis scales: 2 across and 8
// down give a pen scale of 4. The absolute value removes the sign a mirrored mapping brings.
double MetafileCanvas::PenScale() const {
  const QTransform t = dc_.LogicalToImage();
  return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

bool MetafileCanvas::Admit(const QRectF& imageBounds, std::int64_t cost, bool fills, std::int64_t workPerPixel) {
  if (!WithinCoordinateLimit(imageBounds)) return false;
  if (!painter_) {
    // Measured bounds are recorded whole, neither cut to picture or clip nor charged to the
    // budget.
    bounds_ = bounds_.isNull() ? imageBounds : bounds_.united(imageBounds);
    return false;
  }
  const QSize size = dc_.imageSize();
  QRectF visible = imageBounds.intersected(QRectF(0, 0, size.width(), size.height()));
  // The clip counts by its bounding rectangle, so an irregular region may be charged for more
  // pixels than it lets through.
  if (dc_.state().clip) visible = visible.intersected(QRectF(dc_.state().clip->boundingRect()));
  if (visible.isEmpty()) return false;
  bounds_ = bounds_.isNull() ? visible : bounds_.united(visible);
  return dc_.budget().Charge(cost + (fills ? workPerPixel * CeilArea(visible) : 0));
}

void MetafileCanvas::ApplyClip(const std::optional<QRegion>& extra) {
  const std::optional<QRegion>& clip = dc_.state().clip;
  if (!clip && !extra) {
    // The painter still holds the clip of the operation before, so having none must be set
    // explicitly.
    painter_->setClipping(false);
  } else if (clip && extra) {
    painter_->setClipRegion(clip->intersected(*extra));
  } else {
    painter_->setClipRegion(clip ? *clip : *extra);
  }
}

void MetafileCanvas::Paint(const QPainterPath& imagePath, const QPen& pen, const QBrush& brush,
                           QPainter::CompositionMode mode, bool opaqueBackground) {
  const bool stroked = pen.style() != Qt::NoPen;
  const double penWidth = std::max(pen.widthF(), 1.0);
  // The control points enclose the curves without computing their exact extent. A stroke overhangs
  // its line by half its width, so the full width plus 2 leaves room to spare.
  const QRectF bounds = Inflated(imagePath.controlPointRect(), stroked ? penWidth + 2 : 1);
  std::int64_t cost = imagePath.elementCount();
  // Outside the coordinate limit the length is not worth measuring, because Admit rejects these
  // same bounds.
  if (stroked && WithinCoordinateLimit(bounds)) {
    const QSize size = dc_.imageSize();
    const double span = size.width() + size.height() + 2.0;
    // Length is capped at one span per element: on a 100 by 50 picture the span is 152, so 10
    // elements count for at most 1520 pixels. A dashed pen 2 wide then costs 1520 * 2 * 32 =
    // 97280. The later cap of 1e15 keeps the conversion to an integer in range.
    const double length = std::min(imagePath.length(), span * imagePath.elementCount());
    const double perPixel = pen.style() == Qt::SolidLine ? 1.0 : kDashedStrokeWork;
    cost += static_cast<std::int64_t>(std::min(length * penWidth * perPixel, 1e15));
  }
  if (!Admit(bounds, cost, brush.style() != Qt::NoBrush)) return;
  painter_->resetTransform();
  ApplyClip(std::nullopt);
  painter_->setCompositionMode(mode);
  painter_->setBackgroundMode(opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
  painter_->setBackground(dc_.state().backgroundColor);
  painter_->setPen(pen);
  painter_->setBrush(brush);
  painter_->drawPath(imagePath);
}

void MetafileCanvas::PaintPath(const QPainterPath& imagePath, bool fill, bool stroke) {
  const DcState& state = dc_.state();
  const std::optional<Rop2Effect> effect = EffectOfRop2(state.rop2);
  if (!effect) return;
  QPainterPath path = imagePath;
  // The fill rule belongs to the path in Qt, hence the copy.
  path.setFillRule(state.polyFillMode == kFillWinding ? Qt::WindingFill : Qt::OddEvenFill);
  const QSize size = dc_.imageSize();
  const double span = size.width() + size.height();
  QPen pen = Qt::NoPen;
  if (stroke) {
    // On an 800 by 600 picture the span is 1400, so dashes are dropped beyond 64 * 1400 = 89600
    // pixels of path, and pen width is capped at 2816.
    const bool plain = state.pen.style != kPenSolid && path.length() > kMaxDashedLengthFactor * span;
    pen = ImagePen(state.pen, PenScale(), 2 * span + 16, plain);
  }
  QBrush brush = fill ? ImageBrush(state.brush) : QBrush(Qt::NoBrush);
  // A fixed colour replaces the whole brush, hatch or pattern included, while the pen keeps its
  // width and dashes. Null pens and brushes stay null, or the operation would paint what was not
  // selected.
  if (effect->color) {
    if (pen.style() != Qt::NoPen) pen.setColor(*effect->color);
    if (brush.style() != Qt::NoBrush) brush = QBrush(*effect->color);
  }
  if (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush) return;
  Paint(path, pen, brush, effect->mode, state.backgroundMode == kBackgroundOpaque);
}

void MetafileCanvas::FillWithBrush(const QPainterPath& imagePath, const LogBrush& brush, std::uint32_t rop3) {
  const bool opaque = dc_.state().backgroundMode == kBackgroundOpaque;
  switch (rop3) {
    case kRopBlackness: Paint(imagePath, Qt::NoPen, QBrush(Qt::black), QPainter::CompositionMode_SourceOver, false); return;
    case kRopWhiteness: Paint(imagePath, Qt::NoPen, QBrush(Qt::white), QPainter::CompositionMode_SourceOver, false); return;
    case kRopDstInvert:
      // Inversion depends only on the destination, so the white brush merely marks which pixels
      // take part.
      Paint(imagePath, Qt::NoPen, QBrush(Qt::white), QPainter::RasterOp_NotDestination, false);
      return;
    case kRopPatInvert:
      Paint(imagePath, Qt::NoPen, ImageBrush(brush), QPainter::RasterOp_SourceXorDestination, opaque);
      return;
    case kRopPatAnd:
      Paint(imagePath, Qt::NoPen, ImageBrush(brush), QPainter::RasterOp_SourceAndDestination, opaque);
      return;
    case kRopPatOr:
      Paint(imagePath, Qt::NoPen, ImageBrush(brush), QPainter::RasterOp_SourceOrDestination, opaque);
      return;
    case kRopPatCopy: Paint(imagePath, Qt::NoPen, ImageBrush(brush), QPainter::CompositionMode_SourceOver, opaque); return;
    default: return;
  }
}

void MetafileCanvas::PaintBitmap(const QImage& source, const QRectF& sourceRect, const QTransform& sourceToImage,
                                 std::uint32_t rop3, double opacity) {
  if (source.isNull()) return;
  // Cropping does not shift the picture, because the same rectangle serves as source and target
  // and the transform places it: columns -10 to 90 of an image 80 wide draw as 0 to 80.
  const QRectF from = sourceRect.normalized().intersected(QRectF(source.rect()));
  if (from.isEmpty()) return;
  const QRectF bounds = Inflated(sourceToImage.mapRect(from), 1);
  if (!Admit(bounds, 0, true)) return;
  painter_->resetTransform();
  ApplyClip(std::nullopt);
  painter_->setCompositionMode(CompositionForSourceRop(rop3));
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, dc_.state().stretchMode == 4);
  painter_->setOpacity(std::clamp(opacity, 0.0, 1.0));
  // Set after the clip, which is in image pixels and which setClipRegion reads in the painter's
  // current coordinates.
  painter_->setTransform(sourceToImage);
  painter_->drawImage(from, source, from);
  // The other operations do not set opacity, so it must be put back here.
  painter_->setOpacity(1.0);
  painter_->resetTransform();
}

// Lays the run out in a local frame with its origin at the reference point and its x axis along
// the baseline, then adds outlines to an open path bracket or paints. The current position moves
// before either, so it advances even for text that is measured, clipped away or over budget.
void MetafileCanvas::PaintText(const TextRun& run) {
  DcState& state = dc_.state();
  const QTransform t = dc_.LogicalToImage();
  const auto scaleAlong = [&t](double x, double y) { return std::hypot(t.m11() * x + t.m21() * y, t.m12() * x + t.m22() * y); };
  const double xScale = scaleAlong(1, 0);
  const double yScale = scaleAlong(0, 1);
  // Written as a negated test so that NaN fails as well; xScale is divided by further down.
  if (!(xScale > 0 && yScale > 0 && std::isfinite(xScale) && std::isfinite(yScale))) return;

  const QSize size = dc_.imageSize();
  const double maxFont = 4.0 * std::max(size.width(), size.height()) + 16;
  const LogFont& logFont = state.font;
  // With a yScale of 2, a height of 12 gives a 24 pixel cell and -12 gives 24 pixel characters.
  double height = logFont.height == 0 ? defaultFontHeight_ : std::abs(static_cast<double>(logFont.height)) * yScale;
  height = std::clamp(height, 1.0, maxFont);
  const double width = std::min(std::abs(static_cast<double>(logFont.width)) * xScale, maxFont);
  const QFont font = ImageFont(logFont, height, logFont.height > 0, width);
  const QFontMetricsF metrics(font);

  // The baseline follows the world transform's x axis, then turns by the escapement.
  const QTransform worldToImage = state.world * dc_.DeviceToImage();
  const QPointF axis = worldToImage.map(QPointF(1, 0)) - worldToImage.map(QPointF(0, 0));
  // Escapement is in tenths of a degree counter-clockwise, while Qt rotates clockwise with y
  // pointing down, hence the subtraction: 900 turns level text by -90, to run upward.
  const double angle = std::atan2(axis.y(), axis.x()) * 180.0 / std::numbers::pi - logFont.escapement / 10.0;

  const bool useCurrentPosition = (state.textAlign & kAlignUpdateCurrentPosition) != 0;
  const QPointF origin = t.map(useCurrentPosition ? state.currentPosition : run.reference);

  const qsizetype count = run.text.size();
  const bool perUnit = !run.advances.empty() || state.charExtra != 0;
  std::vector<double> advances;
  double total = 0;
  if (perUnit) {
    advances.resize(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      // Given advances are used without charExtra; units beyond the end of the list fall back to
      // the font's width plus it.
      advances[at] = at < run.advances.size() ? run.advances[at] * xScale
                                              : metrics.horizontalAdvance(run.text.at(i)) + state.charExtra * xScale;
      total += advances[at];
    }
  } else {
    total = metrics.horizontalAdvance(run.text);
  }
  if (!std::isfinite(total)) return;

  double x0 = 0;
  switch (state.textAlign & kAlignHorizontalMask) {
    // The offset is along the baseline: a run 100 pixels long starts at -100 when right aligned
    // and at -50 when centred.
    case kAlignRight: x0 = -total; break;
    case kAlignCenter: x0 = -total / 2; break;
    default: break;
  }
  double baseline = metrics.ascent();
  switch (state.textAlign & kAlignVerticalMask) {
    case kAlignBottom: baseline = -metrics.descent(); break;
    case kAlignBaseline: baseline = 0; break;
    default: break;
  }
  QTransform local;
  local.translate(origin.x(), origin.y());
  local.rotate(angle);
  const QRectF box(x0, baseline - metrics.ascent(), total, metrics.ascent() + metrics.descent());

  if (useCurrentPosition) {
    // Back from pixels to logical units. Centred text leaves the position alone.
    const double logicalAdvance = total / xScale;
    if ((state.textAlign & kAlignHorizontalMask) == 0) state.currentPosition.rx() += logicalAdvance;
    if ((state.textAlign & kAlignHorizontalMask) == kAlignRight) state.currentPosition.rx() -= logicalAdvance;
  }

  // Glyph indices are not characters, so they cannot be drawn as a string; the backgrounds are
  // still painted.
  const bool drawGlyphs = (run.options & kTextGlyphIndex) == 0;
  const auto forEachUnit = [&](auto&& draw) {
    if (!perUnit) {
      draw(QPointF(x0, baseline), run.text);
      return;
    }
    double x = x0;
    for (qsizetype i = 0; i < count; ++i) {
      // A surrogate pair is one character and must be drawn in one call, yet both of its advances
      // count.
      const bool pair = run.text.at(i).isHighSurrogate() && i + 1 < count && run.text.at(i + 1).isLowSurrogate();
      draw(QPointF(x, baseline), run.text.mid(i, pair ? 2 : 1));
      x += advances[static_cast<std::size_t>(i)];
      if (pair) x += advances[static_cast<std::size_t>(++i)];
    }
  };

  PathBracket& bracket = dc_.pathBracket();
  // Served before Admit, so outlines join the path without charge, on a measuring canvas too.
  if (bracket.recording) {
    if (!drawGlyphs) return;
    QPainterPath glyphs;
    forEachUnit([&](QPointF at, const QString& text) { glyphs.addText(at, font, text); });
    bracket.path.addPath(local.map(glyphs));
    bracket.figureOpen = false;
    return;
  }

  QRectF bounds = Inflated(local.mapRect(box), 2);
  std::optional<QPolygonF> optionRect;
  if (run.rect && (run.options & (kTextOpaque | kTextClipped)) != 0) {
    optionRect = t.map(QPolygonF(run.rect->normalized()));
    if (run.options & kTextOpaque) bounds = bounds.united(Inflated(optionRect->boundingRect(), 1));
  }
  if (!Admit(bounds, count, true, kTextWork)) return;

  painter_->resetTransform();
  ApplyClip(std::nullopt);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->setPen(Qt::NoPen);
  painter_->setBrush(state.backgroundColor);
  // Drawn before the text clip narrows and while coordinates are still image pixels; the box
  // behind the text follows in the rotated frame.
  if (optionRect && (run.options & kTextOpaque)) painter_->drawPolygon(*optionRect);
  if (optionRect && (run.options & kTextClipped)) ApplyClip(dc_.RegionOfLogicalRect(*run.rect));
  painter_->setTransform(local);
  if (state.backgroundMode == kBackgroundOpaque) painter_->drawRect(box);
  if (drawGlyphs) {
    painter_->setFont(font);
    painter_->setPen(state.textColor);
    forEachUnit([&](QPointF at, const QString& text) { painter_->drawText(at, text); });
  }
  painter_->resetTransform();
}

}  // namespace pelorin::imaging::metafile
