// How the metafile's pens, brushes, fonts and raster operations look in Qt's painter,
// in image pixels.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <cstdint>
#include <optional>

#include "image/qt/internal/gdi_objects.h"

namespace pelorin::imaging::metafile {

// `pen` with its logical width and dashes scaled by `scale` (image pixels per logical
// unit). Pens thinner than a pixel are drawn one pixel wide, as cosmetic pens are;
// widths are capped at `maxWidth`. A null pen gives Qt::NoPen. With `plain`, dashes are
// dropped (for paths so long that dashing them would take too long).
QPen ImagePen(const LogPen& pen, double scale, double maxWidth, bool plain);

// The brush of `brush`: a colour, a hatch or a pattern tile; Qt::NoBrush for a null brush.
QBrush ImageBrush(const LogBrush& brush);

// `font` `height` image pixels high: the height of its character cell (ascent and
// descent) with `heightIsCell`, else of its characters; and, when `averageWidth` > 0,
// stretched to that average character width in image pixels.
QFont ImageFont(const LogFont& font, double height, bool heightIsCell, double averageWidth);

// What a binary raster operation does to a pen or brush colour: the composition mode,
// and the colour that replaces the object's colour (black or white) if any. None for
// the operation that leaves the picture as it is.
struct Rop2Effect {
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  std::optional<QColor> color;
};
std::optional<Rop2Effect> EffectOfRop2(int rop2);

// Ternary raster operations of block transfers.
inline constexpr std::uint32_t kRopSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kRopSrcPaint = 0x00EE0086;
inline constexpr std::uint32_t kRopSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kRopSrcInvert = 0x00660046;
inline constexpr std::uint32_t kRopSrcErase = 0x00440328;
inline constexpr std::uint32_t kRopNotSrcCopy = 0x00330008;
inline constexpr std::uint32_t kRopNotSrcErase = 0x001100A6;
inline constexpr std::uint32_t kRopMergePaint = 0x00BB0226;
inline constexpr std::uint32_t kRopPatCopy = 0x00F00021;
inline constexpr std::uint32_t kRopPatInvert = 0x005A0049;
inline constexpr std::uint32_t kRopPatAnd = 0x00A000C9;
inline constexpr std::uint32_t kRopPatOr = 0x00FA0089;
inline constexpr std::uint32_t kRopDstInvert = 0x00550009;
inline constexpr std::uint32_t kRopBlackness = 0x00000042;
inline constexpr std::uint32_t kRopWhiteness = 0x00FF0062;

// The composition mode that draws a source bitmap with `rop3`; a plain copy for the
// operations without one.
QPainter::CompositionMode CompositionForSourceRop(std::uint32_t rop3);

}  // namespace pelorin::imaging::metafile
