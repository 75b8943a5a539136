/*
 * Plays the records of an enhanced metafile in file order. PlayEmf walks the file by the length in
 * each record and hands the records, each as a reader of its own, to EmfPlayer::Play, which sorts
 * them by type: settings and objects go into the DeviceContext, drawing goes to the GdiCommands.
 * Order matters, since a drawing record depends on what earlier records set, created and selected.
 * The header functions are separate from playback: ReadEmfHeader gives the bounds, frame and
 * device scale, and EmfPictureInDeviceUnits turns them into the picture's rectangle.
 */
#include "image/qt/internal/emf_player.h"

#include <QColor>
#include <QPointF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "image/qt/internal/dib_image.h"
#include "image/qt/internal/gdi_to_qt.h"
#include "image/qt/internal/record_reader.h"
#include "image/qt/internal/text_encoding.h"

namespace pelorin::imaging::metafile {
namespace {

// Types of the records played.
enum : std::uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetStretchBltMode = 21,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kOffsetClipRgn = 26,
  kMoveToEx = 27,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kScaleViewportExtEx = 31,
  kScaleWindowExtEx = 32,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kAngleArc = 41,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kLineTo = 54,
  kArcTo = 55,
  kSetArcDirection = 57,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kWidenPath = 66,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kFillRgn = 71,
  kPaintRgn = 74,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kSetDiBitsToDevice = 80,
  kStretchDiBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  // Types 85 to 89 stand in the same order as 2 to 6; PlayPoly relies on that to map the 16-bit
  // types onto the 32-bit ones.
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kCreateMonoBrush = 93,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
  kAlphaBlend = 114,
  kTransparentBlt = 116,
};

// Set in an object index that names a stock object instead of an entry of the object table.
constexpr std::uint32_t kStockObjectBit = 0x80000000;
constexpr std::uint32_t kTextPdy = 0x2000;
constexpr std::size_t kRegionHeaderSize = 32;

// Red is the lowest byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColorRef(std::uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

QPointF PointAt(const RecordReader& r, std::size_t at) { return QPointF(r.S32(at), r.S32(at + 4)); }

// Built from two corners, so the width or height is negative when the corners are swapped; nothing
// is normalized here.
QRectF RectAt(const RecordReader& r, std::size_t at) { return QRectF(PointAt(r, at), PointAt(r, at + 8)); }

QTransform TransformAt(const RecordReader& r, std::size_t at) {
  return QTransform(r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20));
}

// The rectangles of the region data at `at` (header, then rectangles), within `limit` bytes.
std::vector<QRectF> RegionRects(const RecordReader& r, std::size_t at, std::size_t limit) {
  std::vector<QRectF> rects;
  const std::size_t count = r.U32(at + 8);
  // The first test keeps the subtraction from wrapping, and dividing avoids a product that could
  // overflow. A limit of 64 bytes leaves room for (64 - 32) / 16 = 2 rectangles; a larger count
  // gives an empty list.
  if (limit < kRegionHeaderSize || count > (limit - kRegionHeaderSize) / 16 ||
      !r.Has(at + kRegionHeaderSize, count, 16))
    return rects;
  rects.reserve(count);
  for (std::size_t i = 0; i < count; ++i) rects.push_back(RectAt(r, at + kRegionHeaderSize + 16 * i));
  return rects;
}

// Carries nothing from record to record but the two references, so the context and the commands
// must outlive it. Destination coordinates are passed on as the record has them; no mapping is
// done here.
class EmfPlayer {
 public:
  EmfPlayer(DeviceContext& dc, GdiCommands& commands) : dc_(dc), draw_(commands) {}

  void Play(const RecordReader& r, std::uint32_t type);

 private:
  // `count` points at `at`, 32-bit pairs or, with `small`, 16-bit pairs; empty when
  // they do not all lie in the record.
  static std::vector<QPointF> Points(const RecordReader& r, std::size_t at, std::size_t count, bool small);
  void PlayPoly(const RecordReader& r, std::uint32_t type);
  void PlayPolyPoly(const RecordReader& r, std::uint32_t type);
  void PlayText(const RecordReader& r, bool wide);
  void PlayBlt(const RecordReader& r, std::uint32_t type);
  void PlayDibits(const RecordReader& r, std::uint32_t type);
  void CreatePen(const RecordReader& r);
  void CreateExtPen(const RecordReader& r);
  void CreateFont(const RecordReader& r);
  void CreatePatternBrush(const RecordReader& r);
  void SelectObject(std::uint32_t index);
  // The bitmap of a record (header and colour table at offInfo, rows at offBits).
  static QImage Bitmap(const RecordReader& r, std::size_t infoAt, std::size_t bitsAt, std::uint32_t usage,
                       bool keepAlpha = false);
  static QRectF SourceRect(const RecordReader& r, std::size_t infoAt, const QImage& image, QRectF source);

  DeviceContext& dc_;
  GdiCommands& draw_;
};

std::vector<QPointF> EmfPlayer::Points(const RecordReader& r, std::size_t at, std::size_t count, bool small) {
  std::vector<QPointF> points;
  const std::size_t size = small ? 4 : 8;
  // Tested before reserving, so a count larger than the record can hold allocates nothing.
  if (!r.Has(at, count, size)) return points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t p = at + i * size;
    points.push_back(small ? QPointF(r.S16(p), r.S16(p + 2)) : PointAt(r, p));
  }
  return points;
}

void EmfPlayer::PlayPoly(const RecordReader& r, std::uint32_t type) {
  const bool small = type >= kPolyBezier16;
  const std::vector<QPointF> points = Points(r, 28, r.U32(24), small);
  if (points.empty()) return;
  // Folds the 16-bit types onto the 32-bit ones: 86 - 85 + 2 = 3, kPolygon.
  switch (small ? type - kPolyBezier16 + kPolyBezier : type) {
    case kPolyBezier: draw_.PolyBezier(points); return;
    case kPolygon: draw_.Polygon(points); return;
    case kPolyline: draw_.Polyline(points); return;
    case kPolyBezierTo: draw_.PolyBezierTo(points); return;
    case kPolylineTo: draw_.PolylineTo(points); return;
    default: return;
  }
}

void EmfPlayer::PlayPolyPoly(const RecordReader& r, std::uint32_t type) {
  const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
  const std::size_t figures = r.U32(24);
  if (!r.Has(32, figures, 4)) return;
  std::vector<std::uint32_t> counts(figures);
  for (std::size_t i = 0; i < figures; ++i) counts[i] = r.U32(32 + 4 * i);
  // Points start behind the counts: with 3 figures, at 32 + 12 = 44.
  const std::vector<QPointF> points = Points(r, 32 + 4 * figures, r.U32(28), small);
  if (type == kPolyPolygon || type == kPolyPolygon16) {
    draw_.PolyPolygon(points, counts);
  } else {
    draw_.PolyPolyline(points, counts);
  }
}

void EmfPlayer::PlayText(const RecordReader& r, bool wide) {
  if (!r.Has(0, 76)) return;
  TextRun run;
  run.reference = PointAt(r, 36);
  const std::size_t count = r.U32(44);
  const std::size_t stringAt = r.U32(48);
  run.options = r.U32(52);
  run.rect = RectAt(r, 56);
  const std::size_t dxAt = r.U32(72);
  if (!r.Has(stringAt, count, wide ? 2 : 1)) return;
  if (wide) {
    run.text.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) run.text.append(QChar(r.U16(stringAt + 2 * i)));
  } else {
    // Takes the face name of the font selected at this moment, so the font records have to be
    // played before the text.
    run.text = DecodeAnsiText(r.Sub(stringAt, count), dc_.state().font.faceName);
  }
  const std::size_t step = (run.options & kTextPdy) ? 2 : 1;
  // There is one advance per stored character. If decoding 8-bit text gave another number of
  // characters, the two can no longer be paired and the advances are left out.
  if (dxAt != 0 && static_cast<std::size_t>(run.text.size()) == count && r.Has(dxAt, count * step, 4)) {
    run.advances.reserve(count);
    // With x, y pairs the step of 2 picks the x part: entry 3 is read at dxAt + 24.
    for (std::size_t i = 0; i < count; ++i) run.advances.push_back(r.S32(dxAt + 4 * step * i));
  }
  draw_.TextOut(run);
}

// infoAt and bitsAt are each the place of an offset followed by a size. An empty part gives a null
// image, which the blit methods take as nothing to draw.
QImage EmfPlayer::Bitmap(const RecordReader& r, std::size_t infoAt, std::size_t bitsAt, std::uint32_t usage,
                         bool keepAlpha) {
  const std::span<const std::uint8_t> info = r.Sub(r.U32(infoAt), r.U32(infoAt + 4));
  const std::span<const std::uint8_t> bits = r.Sub(r.U32(bitsAt), r.U32(bitsAt + 4));
  if (info.empty() || bits.empty()) return {};
  return ImageFromDib(info, bits, usage == 1 ? DibColors::kPaletteIndex : DibColors::kRgb, keepAlpha);
}

QRectF EmfPlayer::SourceRect(const RecordReader& r, std::size_t infoAt, const QImage& image, QRectF source) {
  // For a bottom-up bitmap the top is counted from the other edge: in an image 100 high, a source
  // at 10 with height 20 moves to 100 - 10 - 20 = 70. The header is read again because the decoded
  // QImage no longer tells the row order.
  if (DibIsBottomUp(r.Sub(r.U32(infoAt), r.U32(infoAt + 4))))
    source.moveTop(image.height() - source.top() - source.height());
  return source;
}

void EmfPlayer::PlayBlt(const RecordReader& r, std::uint32_t type) {
  const bool stretch = type != kBitBlt;
  // The stretching records carry a source size at 100 and 104. kBitBlt has none, so the
  // destination size serves for it below.
  if (!r.Has(0, stretch ? 108 : 100)) return;
  const QRectF dest(r.S32(24), r.S32(28), r.S32(32), r.S32(36));
  const std::uint32_t rop = r.U32(40);
  // No bitmap header means no source: the two plain blits then fill with a pattern, while alpha
  // and transparent blits draw nothing.
  if (r.U32(88) == 0) {
    if (type == kBitBlt || type == kStretchBlt) draw_.PatternBlt(dest, rop);
    return;
  }
  // In an alpha blend the four bytes at 40 are not a raster operation: byte 42 is the constant
  // alpha, and bit 0 of byte 43 says that the pixels have their own.
  const bool alpha = type == kAlphaBlend && (r.U8(43) & 1) != 0;
  QImage image = Bitmap(r, 84, 92, r.U32(80), alpha);
  if (image.isNull()) return;
  const QSizeF size = stretch ? QSizeF(r.S32(100), r.S32(104)) : dest.size();
  const QRectF source = SourceRect(r, 84, image, QRectF(QPointF(r.S32(44), r.S32(48)), size));
  switch (type) {
    case kAlphaBlend: draw_.StretchBitmap(image, source, dest, kRopSrcCopy, r.U8(42) / 255.0); return;
    case kTransparentBlt: {
      // Here the field read as rop holds the transparent colour.
      const QRgb key = ColorRef(rop).rgb();
      // A format with an alpha channel is needed to make the matching pixels transparent. Alpha is
      // set to full on both sides of the comparison, so it turns on red, green and blue alone.
      image = image.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
          if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
      }
      draw_.StretchBitmap(image, source, dest, kRopSrcCopy);
      return;
    }
    default: draw_.StretchBitmap(image, source, dest, rop); return;
  }
}

void EmfPlayer::PlayDibits(const RecordReader& r, std::uint32_t type) {
  if (!r.Has(0, 76)) return;
  const QImage image = Bitmap(r, 48, 56, r.U32(64));
  if (image.isNull()) return;
  const QRectF source = SourceRect(r, 48, image, QRectF(r.S32(32), r.S32(36), r.S32(40), r.S32(44)));
  const QPointF dest = PointAt(r, 24);
  // This record has no destination size. kStretchDiBits has one at 72 and 76, hence its longer
  // length test.
  if (type == kSetDiBitsToDevice) {
    draw_.BitmapToDevice(image, source, dest);
  } else if (r.Has(0, 80)) {
    draw_.StretchBitmap(image, source, QRectF(dest, QSizeF(r.S32(72), r.S32(76))), r.U32(68));
  }
}

void EmfPlayer::CreatePen(const RecordReader& r) {
  LogPen pen;
  pen.style = r.U32(12);
  pen.width = std::max(0, r.S32(16));
  pen.color = ColorRef(r.U32(24));
  dc_.objects().Put(r.U32(8), std::move(pen));
}

void EmfPlayer::CreateExtPen(const RecordReader& r) {
  LogPen pen;
  pen.style = r.U32(28);
  pen.width = (pen.style & kPenGeometric) ? r.U32(32) : 0;
  // A null brush leaves nothing to draw with, so the style bits become kPenNull while the other
  // flags stay. Done before the dash test, so such a pen collects no dashes.
  if (r.U32(36) == kBrushNull) pen.style = (pen.style & ~kPenStyleMask) | kPenNull;
  pen.color = ColorRef(r.U32(40));
  if ((pen.style & kPenStyleMask) == kPenUserStyle) {
    // A longer dash list is cut after kMaxDashEntries; if the capped list does not fit in the
    // record, the pen has no dashes.
    const std::size_t entries = std::min<std::size_t>(r.U32(48), kMaxDashEntries);
    if (r.Has(52, entries, 4))
      for (std::size_t i = 0; i < entries; ++i) pen.dashes.push_back(r.U32(52 + 4 * i));
  }
  dc_.objects().Put(r.U32(8), std::move(pen));
}

void EmfPlayer::CreateFont(const RecordReader& r) {
  LogFont font;
  font.height = r.S32(12);
  font.width = r.S32(16);
  font.escapement = r.S32(20);
  font.weight = r.S32(28);
  font.italic = r.U8(32) != 0;
  font.underline = r.U8(33) != 0;
  font.strikeOut = r.U8(34) != 0;
  font.charset = r.U8(35);
  font.pitchAndFamily = r.U8(39);
  // At most 32 UTF-16 units, ending at the first zero: 40 + 64 = 104, the length Play asks for.
  for (std::size_t i = 0; i < 32 && r.U16(40 + 2 * i) != 0; ++i) font.faceName.append(QChar(r.U16(40 + 2 * i)));
  dc_.objects().Put(r.U32(8), std::move(font));
}

void EmfPlayer::CreatePatternBrush(const RecordReader& r) {
  LogBrush brush;
  brush.style = kBrushDibPatternPt;
  // A refused bitmap leaves the pattern null, and the brush is still stored under its index.
  brush.pattern = Bitmap(r, 16, 24, r.U32(12));
  dc_.objects().Put(r.U32(8), std::move(brush));
}

void EmfPlayer::SelectObject(std::uint32_t index) {
  if (index & kStockObjectBit) {
    // 0x80000005 asks for stock object 5. A number unknown to StockObject, like an empty table
    // index below, leaves the selection as it was.
    if (const std::optional<GdiObject> stock = StockObject(index & ~kStockObjectBit)) dc_.Select(*stock);
    return;
  }
  if (const GdiObject* object = dc_.objects().Get(index)) dc_.Select(*object);
}

void EmfPlayer::Play(const RecordReader& r, std::uint32_t type) {
  DcState& state = dc_.state();
  // Lengths count from the start of the record, with its type and length in the first 8 bytes: 16
  // leaves two 32-bit numbers. A record that is too short is skipped and playing goes on.
  const auto need = [&r](std::size_t bytes) { return r.Has(0, bytes); };
  switch (type) {
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16: PlayPoly(r, type); return;
    case kPolyPolyline:
    case kPolyPolygon:
    case kPolyPolyline16:
    case kPolyPolygon16: PlayPolyPoly(r, type); return;

    case kSetWindowExtEx:
      if (need(16)) dc_.SetWindowExt(QSizeF(r.S32(8), r.S32(12)));
      return;
    case kSetWindowOrgEx:
      if (need(16)) dc_.SetWindowOrg(PointAt(r, 8));
      return;
    case kSetViewportExtEx:
      if (need(16)) dc_.SetViewportExt(QSizeF(r.S32(8), r.S32(12)));
      return;
    case kSetViewportOrgEx:
      if (need(16)) dc_.SetViewportOrg(PointAt(r, 8));
      return;
    case kScaleViewportExtEx:
      if (need(24)) dc_.ScaleViewportExt(r.S32(8), r.S32(12), r.S32(16), r.S32(20));
      return;
    case kScaleWindowExtEx:
      if (need(24)) dc_.ScaleWindowExt(r.S32(8), r.S32(12), r.S32(16), r.S32(20));
      return;
    case kSetMapMode:
      if (need(12)) dc_.SetMapMode(r.U32(8));
      return;
    case kSetWorldTransform:
      if (need(32)) dc_.SetWorldTransform(TransformAt(r, 8));
      return;
    case kModifyWorldTransform:
      if (need(36)) dc_.ModifyWorldTransform(TransformAt(r, 8), r.U32(32));
      return;
    case kSaveDc: dc_.Save(); return;
    case kRestoreDc:
      if (need(12)) dc_.Restore(r.S32(8));
      return;

    case kSetBkMode:
      // A value other than the two known modes leaves the current one in place; the fill mode
      // below does the same.
      if (need(12) && (r.U32(8) == kBackgroundTransparent || r.U32(8) == kBackgroundOpaque))
        state.backgroundMode = static_cast<int>(r.U32(8));
      return;
    case kSetPolyFillMode:
      if (need(12) && (r.U32(8) == kFillAlternate || r.U32(8) == kFillWinding))
        state.polyFillMode = static_cast<int>(r.U32(8));
      return;
    case kSetRop2:
      if (need(12)) state.rop2 = static_cast<int>(r.U32(8) & 0xFF);
      return;
    case kSetStretchBltMode:
      if (need(12)) state.stretchMode = static_cast<int>(r.U32(8) & 0xFF);
      return;
    case kSetTextAlign:
      if (need(12)) state.textAlign = r.U32(8);
      return;
    case kSetTextColor:
      if (need(12)) state.textColor = ColorRef(r.U32(8));
      return;
    case kSetBkColor:
      if (need(12)) state.backgroundColor = ColorRef(r.U32(8));
      return;
    case kSetArcDirection:
      if (need(12)) state.arcClockwise = r.U32(8) == 2;
      return;

    case kIntersectClipRect:
      if (need(24)) dc_.IntersectClipRect(RectAt(r, 8));
      return;
    case kExcludeClipRect:
      if (need(24)) dc_.ExcludeClipRect(RectAt(r, 8));
      return;
    case kOffsetClipRgn:
      if (need(16)) dc_.OffsetClip(PointAt(r, 8));
      return;
    case kExtSelectClipRgn:
      if (need(16)) {
        const std::size_t size = r.U32(8);
        // With no region data, the copy mode resets the clip and the other modes are ignored.
        if (size == 0) {
          if (r.U32(12) == kRegionCopy) dc_.ResetClip();
        } else if (r.Has(16, size)) {
          dc_.CombineClipRegion(RegionRects(r, 16, size), r.U32(12));
        }
      }
      return;
    case kSelectClipPath:
      if (need(12)) dc_.SelectClipPath(r.U32(8));
      return;

    case kCreatePen:
      if (need(28)) CreatePen(r);
      return;
    case kExtCreatePen:
      if (need(52)) CreateExtPen(r);
      return;
    case kCreateBrushIndirect:
      if (need(24)) {
        LogBrush brush;
        brush.style = r.U32(12);
        brush.color = ColorRef(r.U32(16));
        brush.hatch = r.U32(20);
        // Pattern brushes have create records of their own, so other styles here are drawn as
        // solid colour.
        if (brush.style != kBrushNull && brush.style != kBrushHatched) brush.style = kBrushSolid;
        dc_.objects().Put(r.U32(8), std::move(brush));
      }
      return;
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt:
      if (need(32)) CreatePatternBrush(r);
      return;
    case kExtCreateFontIndirectW:
      if (need(104)) CreateFont(r);
      return;
    case kSelectObject:
      if (need(12)) SelectObject(r.U32(8));
      return;
    case kDeleteObject:
      if (need(12)) dc_.objects().Remove(r.U32(8));
      return;

    case kMoveToEx:
      if (need(16)) draw_.MoveTo(PointAt(r, 8));
      return;
    case kLineTo:
      if (need(16)) draw_.LineTo(PointAt(r, 8));
      return;
    case kSetPixelV:
      if (need(20)) draw_.SetPixel(PointAt(r, 8), ColorRef(r.U32(16)));
      return;
    case kRectangle:
      if (need(24)) draw_.Rectangle(RectAt(r, 8));
      return;
    case kEllipse:
      if (need(24)) draw_.Ellipse(RectAt(r, 8));
      return;
    case kRoundRect:
      if (need(32)) draw_.RoundRect(RectAt(r, 8), QSizeF(r.S32(24), r.S32(28)));
      return;
    case kArc:
    case kChord:
    case kPie:
    case kArcTo:
      if (need(40)) {
        const QRectF box = RectAt(r, 8);
        const QPointF start = PointAt(r, 24);
        const QPointF end = PointAt(r, 32);
        if (type == kArc) draw_.Arc(box, start, end);
        if (type == kChord) draw_.Chord(box, start, end);
        if (type == kPie) draw_.Pie(box, start, end);
        if (type == kArcTo) draw_.ArcTo(box, start, end);
      }
      return;
    case kAngleArc:
      if (need(28)) draw_.AngleArc(PointAt(r, 8), r.U32(16), r.F32(20), r.F32(24));
      return;

    // These path records say everything by their type, so no length is tested.
    case kBeginPath: draw_.BeginPath(); return;
    case kEndPath: draw_.EndPath(); return;
    case kAbortPath: draw_.AbortPath(); return;
    case kCloseFigure: draw_.CloseFigure(); return;
    case kFillPath: draw_.FillPath(); return;
    case kStrokePath: draw_.StrokePath(); return;
    case kStrokeAndFillPath: draw_.StrokeAndFillPath(); return;
    case kWidenPath: draw_.WidenPath(); return;

    case kFillRgn:
      if (need(32) && r.Has(32, r.U32(24))) {
        const GdiObject* object = nullptr;
        // Declared outside the inner block because object may point into it until the region is
        // filled.
        std::optional<GdiObject> stock;
        const std::uint32_t index = r.U32(28);
        if (index & kStockObjectBit) {
          stock = StockObject(index & ~kStockObjectBit);
          if (stock) object = &*stock;
        } else {
          object = dc_.objects().Get(index);
        }
        // The brush is used without being selected. An index that names a pen or a font, or
        // nothing, draws nothing.
        if (const auto* brush = object ? std::get_if<LogBrush>(object) : nullptr)
          draw_.FillRegion(RegionRects(r, 32, r.U32(24)), *brush);
      }
      return;
    case kPaintRgn:
      // Without a brush index the region data begins 4 bytes earlier than in kFillRgn, and the
      // brush now selected is used.
      if (need(28) && r.Has(28, r.U32(24))) draw_.FillRegion(RegionRects(r, 28, r.U32(24)), state.brush);
      return;

    case kExtTextOutA:
    case kExtTextOutW: PlayText(r, type == kExtTextOutW); return;
    case kBitBlt:
    case kStretchBlt:
    case kAlphaBlend:
    case kTransparentBlt: PlayBlt(r, type); return;
    case kSetDiBitsToDevice:
    case kStretchDiBits: PlayDibits(r, type); return;
    // Reached for the header record too, which PlayEmf passes on like the others, and for types
    // not listed; they are skipped.
    default: return;
  }
}

}  // namespace

bool StartsLikeEmf(std::span<const std::uint8_t> bytes) {
  const RecordReader r(bytes);
  return r.Has(0, kEmfMinimumHeaderSize) && r.U32(0) == kHeader && r.U32(40) == kEmfSignature;
}

std::optional<EmfHeader> ReadEmfHeader(std::span<const std::uint8_t> bytes, std::string& error) {
  const RecordReader r(bytes);
  if (!StartsLikeEmf(bytes)) {
    error = r.Has(0, kEmfMinimumHeaderSize) ? "Enhanced metafile header is not valid"
                                            : "Enhanced metafile is truncated: its header is incomplete";
    return std::nullopt;
  }
  const std::size_t headerSize = r.U32(4);
  if (headerSize < kEmfMinimumHeaderSize || headerSize > bytes.size()) {
    error = "Enhanced metafile header has an invalid size";
    return std::nullopt;
  }
  EmfHeader header;
  header.bounds = RectAt(r, 8);
  header.frame = RectAt(r, 24);
  header.handleCount = r.U16(56);
  const double deviceX = r.S32(72);
  const double deviceY = r.S32(76);
  double mmX = r.S32(80);
  double mmY = r.S32(84);
  // The description and pixel format may follow the 88 bytes of the base header
  // directly; the extensions are present only where neither lies.
  std::size_t fixedSize = headerSize;
  for (const std::size_t offsetAt : {std::size_t{64}, std::size_t{92}}) {
    const std::size_t offset = r.U32(offsetAt);
    // An offset of 0, for an absent part, falls below the base size and is ignored. fixedSize can
    // only shrink, so a number read at 92 out of description text cannot bring the extensions
    // back.
    if (offset >= kEmfMinimumHeaderSize && offset < fixedSize) fixedSize = offset;
  }
  // The size in micrometres is finer than the whole millimetres read above and replaces them if
  // both sides are positive: 508600 gives 508.6 mm.
  if (fixedSize >= 108 && r.S32(100) > 0 && r.S32(104) > 0) {
    mmX = r.S32(100) / 1000.0;
    mmY = r.S32(104) / 1000.0;
  }
  if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
    header.deviceUnitsPerMm = QSizeF(deviceX / mmX, deviceY / mmY);
  } else {
    // Without a usable device size, 96 dots per inch of 25.4 mm are assumed, about 3.78 per mm.
    header.deviceUnitsPerMm = QSizeF(96 / 25.4, 96 / 25.4);
  }
  return header;
}

QRectF EmfPictureInDeviceUnits(const EmfHeader& header) {
  const QRectF frame = header.frame.normalized();
  if (frame.width() > 0 && frame.height() > 0) {
    // The frame is in hundredths of a millimetre: at 3.78 units per mm, a width of 10000 becomes
    // 378.
    const double sx = header.deviceUnitsPerMm.width() / 100.0;
    const double sy = header.deviceUnitsPerMm.height() / 100.0;
    return QRectF(frame.left() * sx, frame.top() * sy, frame.width() * sx, frame.height() * sy);
  }
  const QRectF& b = header.bounds;
  if (b.right() < b.left() || b.bottom() < b.top()) return {};
  // Bounds include their last row and column: from 0 to 99 is 100 wide. Bounds turned inside out,
  // tested above, give an empty rectangle.
  return QRectF(b.left(), b.top(), b.right() - b.left() + 1, b.bottom() - b.top() + 1);
}

// Returns an empty string on success and a message otherwise; the records before the one at fault
// have been played by then.
std::string PlayEmf(std::span<const std::uint8_t> bytes, DeviceContext& dc, GdiCommands& commands) {
  const RecordReader file(bytes);
  EmfPlayer player(dc, commands);
  std::size_t offset = 0;
  // Ends quietly when fewer than 8 bytes are left, so a file without an end record counts as
  // complete.
  while (file.Has(offset, 8)) {
    const std::uint32_t type = file.U32(offset);
    const std::size_t length = file.U32(offset + 4);
    // A length below 8 could not cover its own two fields, and 0 would keep the loop at the same
    // place for ever.
    if (length < 8) return "Enhanced metafile record at byte " + std::to_string(offset) + " has an invalid size";
    // offset is at most the file size here, so the subtraction cannot wrap, as offset + length
    // could.
    if (length > bytes.size() - offset)
      return "Enhanced metafile is truncated: the record at byte " + std::to_string(offset) +
             " runs past the end of the file";
    if (type == kEof) return {};
    // The reader covers this record alone, so offsets in it count from its start and cannot reach
    // into the next.
    player.Play(RecordReader(bytes.subspan(offset, length)), type);
    // Tested after each record, so the one that uses up the budget has been played already.
    if (dc.budget().exhausted()) return "Enhanced metafile asks for more drawing than a picture of its size can need";
    offset += length;
  }
  return {};
}

}  // namespace pelorin::imaging::metafile
