/*
 * Translates pens, brushes, fonts and raster operations of the metafile into their Qt
 * counterparts. The functions keep no state; the caller supplies the scale or the final sizes, so
 * pens and fonts come out in image pixels. Values without a counterpart fall back to something
 * drawable, such as a solid line, a plain colour or normal composition.
 */
#include "image/qt/internal/gdi_to_qt.h"

#include <QFontMetricsF>
#include <QList>
#include <algorithm>
#include <cmath>

#include "image/qt/internal/device_context.h"

namespace pelorin::imaging::metafile {
namespace {

QFont::StyleHint StyleHintOf(std::uint8_t pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return QFont::Serif;
    case 0x20: return QFont::SansSerif;
    case 0x30: return QFont::TypeWriter;
    case 0x40: return QFont::Cursive;
    case 0x50: return QFont::Decorative;
    default: return QFont::AnyStyle;
  }
}

// Dash patterns in units of the pen width: one-pixel pens get the pixel patterns of
// cosmetic pens, wider pens Qt's proportional ones.
QList<qreal> DashPattern(std::uint32_t style, bool thin) {
  switch (style) {
    case kPenDash: return thin ? QList<qreal>{18, 6} : QList<qreal>{4, 2};
    case kPenDot: return thin ? QList<qreal>{3, 3} : QList<qreal>{1, 2};
    case kPenDashDot: return thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{4, 2, 1, 2};
    case kPenDashDotDot: return thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{4, 2, 1, 2, 1, 2};
    case kPenAlternate: return {1, 1};
    // An empty list tells ImagePen to leave the line solid.
    default: return {};
  }
}

}  // namespace

QPen ImagePen(const LogPen& pen, double scale, double maxWidth, bool plain) {
  const std::uint32_t style = pen.style & kPenStyleMask;
  if (style == kPenNull) return Qt::NoPen;
  double width = pen.width * scale;
  // Widths below one pixel become 0, Qt's one-pixel cosmetic pen: 0.4 units at scale 2 give 0.8,
  // then 0. The negated test also catches a width that is not a number.
  if (!(width >= 1.0)) width = 0;
  width = std::min(width, maxWidth);
  QPen result(pen.color, width);
  const bool thin = width <= 1.0;
  if (thin) {
    // Qt's default square cap would lengthen every dash at both ends and eat into the gaps.
    result.setCapStyle(Qt::FlatCap);
  } else {
    const std::uint32_t cap = pen.style & kPenEndCapMask;
    result.setCapStyle(cap == kPenEndCapSquare ? Qt::SquareCap : cap == kPenEndCapFlat ? Qt::FlatCap : Qt::RoundCap);
    const std::uint32_t join = pen.style & kPenJoinMask;
    result.setJoinStyle(join == kPenJoinBevel ? Qt::BevelJoin : join == kPenJoinMiter ? Qt::MiterJoin : Qt::RoundJoin);
  }
  if (plain) return result;
  if (style == kPenUserStyle) {
    QList<qreal> pattern;
    // Qt counts dashes in pen widths, and a thin pen counts as one pixel. A dash of 12 at scale
    // 0.5 with a width of 3 becomes 6 / 3 = 2.
    const double unit = std::max(width, 1.0);
    for (double dash : pen.dashes) pattern.append(std::max(dash * scale / unit, 0.0));
    // Qt needs pairs of dash and gap, so an odd pattern is repeated: 4, 2, 1 becomes 4, 2, 1, 4,
    // 2, 1.
    if (pattern.size() % 2 == 1) pattern.append(pattern);
    double total = 0;
    for (qreal d : pattern) total += d;
    // The total is in pen widths, so this asks for a pattern at least one pixel long. A shorter or
    // all-zero one would break the line into countless dashes; the pen stays solid instead.
    if (total >= 1.0 / unit) result.setDashPattern(pattern);
  } else {
    const QList<qreal> pattern = DashPattern(style, thin);
    if (!pattern.isEmpty()) result.setDashPattern(pattern);
  }
  return result;
}

QBrush ImageBrush(const LogBrush& brush) {
  switch (brush.style) {
    case kBrushNull: return Qt::NoBrush;
    case kBrushHatched: {
      // The order must match the kHatch constants 0 to 5, which serve as indices; a larger hatch
      // number gives a solid fill.
      static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(brush.color, brush.hatch < 6 ? kHatches[brush.hatch] : Qt::SolidPattern);
    }
    case kBrushPattern:
    case kBrushDibPattern:
    case kBrushDibPatternPt:
      // A pattern brush without a tile falls back to its colour, since a null image cannot serve
      // as a texture.
      if (!brush.pattern.isNull()) return QBrush(brush.pattern);
      return QBrush(brush.color);
    default: return QBrush(brush.color);
  }
}

QFont ImageFont(const LogFont& font, double height, bool heightIsCell, double averageWidth) {
  QFont result;
  result.setStyleHint(StyleHintOf(font.pitchAndFamily));
  // Symbol, in any letter case, is not requested by name; the style hint alone then guides Qt's
  // choice.
  if (!font.faceName.isEmpty() && font.faceName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) != 0)
    result.setFamily(font.faceName);
  if ((font.pitchAndFamily & 0x03) == 1) result.setFixedPitch(true);
  result.setWeight(static_cast<QFont::Weight>(font.weight <= 0 ? 400 : std::min(font.weight, 1000)));
  result.setItalic(font.italic);
  result.setUnderline(font.underline);
  result.setStrikeOut(font.strikeOut);
  int pixels = std::max(1, static_cast<int>(std::lround(height)));
  result.setPixelSize(pixels);
  if (heightIsCell) {
    // Qt's pixel size is not the cell height, so the font is measured once and scaled to fit. If a
    // height of 40 measures 50, the size becomes 40 * 40 / 50 = 32. Both roundings keep at least
    // 1, because Qt refuses a pixel size of zero.
    const double cell = QFontMetricsF(result).height();
    if (cell > 0) {
      pixels = std::max(1, static_cast<int>(std::lround(height * pixels / cell)));
      result.setPixelSize(pixels);
    }
  }
  if (averageWidth > 0) {
    // Must follow the final pixel size, as the natural width depends on it. The stretch is a
    // percentage: a wanted width of 6 against a natural 8 gives 75. The clamp keeps it in the
    // range that Qt accepts.
    const double natural = QFontMetricsF(result).averageCharWidth();
    if (natural > 0) result.setStretch(std::clamp(static_cast<int>(std::lround(100 * averageWidth / natural)), 1, 4000));
  }
  return result;
}

std::optional<Rop2Effect> EffectOfRop2(int rop2) {
  switch (rop2) {
    // No effect at all differs from an effect without a colour, which the raster modes below
    // return; black and white carry a fixed colour instead. Modes not listed get the default
    // effect.
    case kRop2Nop: return std::nullopt;
    case kRop2Black: return Rop2Effect{QPainter::CompositionMode_SourceOver, QColor(Qt::black)};
    case kRop2White: return Rop2Effect{QPainter::CompositionMode_SourceOver, QColor(Qt::white)};
    case kRop2Not: return Rop2Effect{QPainter::RasterOp_NotDestination, std::nullopt};
    case kRop2XorPen: return Rop2Effect{QPainter::RasterOp_SourceXorDestination, std::nullopt};
    case kRop2MaskPen: return Rop2Effect{QPainter::RasterOp_SourceAndDestination, std::nullopt};
    case kRop2MergePen: return Rop2Effect{QPainter::RasterOp_SourceOrDestination, std::nullopt};
    default: return Rop2Effect{};
  }
}

QPainter::CompositionMode CompositionForSourceRop(std::uint32_t rop3) {
  switch (rop3) {
    case kRopSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case kRopSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case kRopSrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case kRopSrcErase: return QPainter::RasterOp_SourceAndNotDestination;
    case kRopNotSrcCopy: return QPainter::RasterOp_NotSource;
    case kRopNotSrcErase: return QPainter::RasterOp_NotSourceAndNotDestination;
    case kRopMergePaint: return QPainter::RasterOp_NotSourceOrDestination;
    // Covers the plain copy as well as operations without a case here; unlike the raster modes,
    // source-over blends by the alpha of the source.
    default: return QPainter::CompositionMode_SourceOver;
  }
}

}  // namespace pelorin::imaging::metafile
