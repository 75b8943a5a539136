/*
 * Reads the headers of a Windows metafile and replays its records as device context changes and
 * drawing commands. ReadWmfHeader comes first, since its recordsOffset tells the other functions
 * where the records start. FindWmfWindow and PlayWmf then walk them with the same ForEachRecord:
 * one only collects the window, the other hands each record to a WmfPlayer. The player keeps no
 * drawing state of its own; what one record leaves for the next lives in the DeviceContext.
 */
#include "image/qt/internal/wmf_player.h"

#include <QColor>
#include <QPointF>
#include <vector>

#include "image/qt/internal/dib_image.h"
#include "image/qt/internal/gdi_to_qt.h"
#include "image/qt/internal/record_reader.h"
#include "image/qt/internal/text_encoding.h"

namespace pelorin::imaging::metafile {
namespace {

// Function numbers of the records played.
enum : std::uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kCreatePalette = 0x00F7,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kSetStretchBltMode = 0x0107,
  kSetTextCharExtra = 0x0108,
  kRestoreDc = 0x0127,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDibCreatePatternBrush = 0x0142,
  kDeleteObject = 0x01F0,
  kCreatePatternBrush = 0x01F9,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kOffsetWindowOrg = 0x020F,
  kOffsetViewportOrg = 0x0211,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kOffsetClipRgn = 0x0220,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kScaleWindowExt = 0x0410,
  kScaleViewportExt = 0x0412,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kCreateRegion = 0x06FF,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kBitBlt = 0x0922,
  kDibBitBlt = 0x0940,
  kExtTextOut = 0x0A32,
  kStretchBlt = 0x0B23,
  kDibStretchBlt = 0x0B41,
  kSetDibToDev = 0x0D33,
  kStretchDib = 0x0F43,
};

constexpr std::size_t kParams = 6;  // parameters start after the size and the function

// Red is in the lowest byte: 0x000000FF is pure red and 0x00FF0000 pure blue. The top byte is
// ignored.
QColor ColorRef(std::uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// Walks the records from `offset`, calling `play(record, function)` for each until the
// end record or the end of the data. Returns an error text for a record whose size is
// below the 3-word minimum or that runs past the end, or when `play` returns false.
template <typename Play>
std::string ForEachRecord(std::span<const std::uint8_t> bytes, std::size_t offset, Play&& play) {
  const RecordReader file(bytes);
  while (file.Has(offset, 6)) {
    // Sizes are stored in 16-bit words. The 64-bit product cannot wrap; in 32 bits a size of
    // 0x80000003 would double to 6 and pass for a valid record.
    const std::uint64_t length = std::uint64_t{file.U32(offset)} * 2;
    const std::uint16_t function = file.U16(offset + 4);
    // Besides being malformed, a size of zero would leave the offset where it is and the loop
    // would not end.
    if (length < 6) return "Metafile record at byte " + std::to_string(offset) + " has an invalid size";
    // The loop condition guarantees that offset is within the data, so the subtraction cannot
    // wrap.
    if (length > bytes.size() - offset)
      return "Metafile is truncated: the record at byte " + std::to_string(offset) + " runs past the end of the file";
    if (function == kEof) return {};
    // The reader covers this record alone, so a read past its end gives 0 and does not reach into
    // the next one.
    if (!play(RecordReader(bytes.subspan(offset, static_cast<std::size_t>(length))), function))
      return "Metafile asks for more drawing than a picture of its size can need";
    offset += static_cast<std::size_t>(length);
  }
  // Data that stops without an end record is accepted, and fewer than 6 trailing bytes are
  // ignored.
  return {};
}

// Translates one record per Play call. Metafile parameters are stored last argument first, so
// points come as y before x, sizes as height before width, and the destination of a transfer
// stands at the high indices. Keep this in mind whenever a call below seems to swap its arguments.
class WmfPlayer {
 public:
  WmfPlayer(DeviceContext& dc, GdiCommands& commands) : dc_(dc), draw_(commands) {}

  void Play(const RecordReader& r, std::uint16_t function);

 private:
  // Parameter i (16-bit words after the head) as a signed value.
  static double P(const RecordReader& r, std::size_t i) { return r.S16(kParams + 2 * i); }
  // Handlers test this before reading, so that a short record is skipped and not played with zeros
  // for the parameters it lacks.
  static bool HasParams(const RecordReader& r, std::size_t words) { return r.Has(kParams, words, 2); }
  // The rectangle of parameters i to i + 3 (bottom, right, top, left).
  static QRectF Box(const RecordReader& r, std::size_t i) {
    // The corners are taken as stored, so width or height may be negative here.
    return QRectF(QPointF(P(r, i + 3), P(r, i + 2)), QPointF(P(r, i + 1), P(r, i)));
  }
  static std::vector<QPointF> Points(const RecordReader& r, std::size_t offset, std::size_t count);

  void AddObject(GdiObject object) { dc_.objects().Add(std::move(object)); }
  void CreateFont(const RecordReader& r);
  void PlayArcFamily(const RecordReader& r, std::uint16_t function);
  void PlayText(const RecordReader& r);
  void PlayExtText(const RecordReader& r);
  void PlayBitmap(const RecordReader& r, std::uint16_t function);
  void DrawDib(std::span<const std::uint8_t> dib, DibColors colors, QRectF source, const QRectF& dest,
               std::uint32_t rop);

  DeviceContext& dc_;
  GdiCommands& draw_;
};

// Point arrays hold x before y, unlike the parameters. The result is all or nothing: if the record
// cannot hold `count` points of 4 bytes it is empty, and the test comes before the reserve so that
// a false count allocates nothing.
std::vector<QPointF> WmfPlayer::Points(const RecordReader& r, std::size_t offset, std::size_t count) {
  std::vector<QPointF> points;
  if (!r.Has(offset, count, 4)) return points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) points.emplace_back(r.S16(offset + 4 * i), r.S16(offset + 4 * i + 2));
  return points;
}

// Needs the 9 parameter words its caller checks: they end at byte 24, which covers the fixed
// fields and leaves the face name as the part of variable length.
void WmfPlayer::CreateFont(const RecordReader& r) {
  LogFont font;
  font.height = r.S16(6);
  font.width = r.S16(8);
  font.escapement = r.S16(10);
  font.weight = r.S16(14);
  font.italic = r.U8(16) != 0;
  font.underline = r.U8(17) != 0;
  font.strikeOut = r.U8(18) != 0;
  font.charset = r.U8(19);
  font.pitchAndFamily = r.U8(23);
  std::vector<std::uint8_t> face;
  // The name ends at a NUL, after 32 bytes or with the record, whichever comes first.
  for (std::size_t at = 24; at < r.size() && at < 24 + 32 && r.U8(at) != 0; ++at) face.push_back(r.U8(at));
  font.faceName = DecodeAnsiText(face, {});
  AddObject(std::move(font));
}

void WmfPlayer::PlayArcFamily(const RecordReader& r, std::uint16_t function) {
  if (!HasParams(r, 8)) return;
  // The end point is the last argument of the call and therefore stored first, then the start,
  // then the box.
  const QPointF end(P(r, 1), P(r, 0));
  const QPointF start(P(r, 3), P(r, 2));
  const QRectF box = Box(r, 4);
  if (function == kArc) draw_.Arc(box, start, end);
  if (function == kChord) draw_.Chord(box, start, end);
  if (function == kPie) draw_.Pie(box, start, end);
}

void WmfPlayer::PlayText(const RecordReader& r) {
  const std::int64_t length = r.S16(6);
  // The text is padded to whole words and the position follows it: 5 characters occupy 6 bytes, so
  // y is at byte 14 and x at 16. For a negative length the value is meaningless, which is why the
  // next test looks at the length first.
  const std::size_t padded = static_cast<std::size_t>((length + 1) / 2 * 2);
  if (length <= 0 || !r.Has(8 + padded, 2, 2)) return;
  TextRun run;
  run.text = DecodeAnsiText(r.Sub(8, static_cast<std::size_t>(length)), dc_.state().font.faceName);
  run.reference = QPointF(r.S16(8 + padded + 2), r.S16(8 + padded));
  draw_.TextOut(run);
}

// The layout varies: position, length and options are fixed, then come an optional rectangle, the
// padded text and optional advances. `at` tracks the start of the next part.
void WmfPlayer::PlayExtText(const RecordReader& r) {
  if (!HasParams(r, 4)) return;
  TextRun run;
  run.reference = QPointF(P(r, 1), P(r, 0));
  const std::int64_t length = r.S16(10);
  run.options = r.U16(12);
  std::size_t at = 14;
  // The rectangle is present only with one of these options and moves the text from byte 14 to 22.
  // Its corners are stored left, top, right, bottom, the reverse of what Box reads.
  if (run.options & (kTextOpaque | kTextClipped)) {
    if (!r.Has(at, 4, 2)) return;
    run.rect = QRectF(QPointF(r.S16(at), r.S16(at + 2)), QPointF(r.S16(at + 4), r.S16(at + 6)));
    at += 8;
  }
  // A length of 0 is allowed, because a run without text can still paint its opaque rectangle.
  if (length < 0 || !r.Has(at, static_cast<std::size_t>(length))) return;
  const std::span<const std::uint8_t> bytes = r.Sub(at, static_cast<std::size_t>(length));
  run.text = DecodeAnsiText(bytes, dc_.state().font.faceName);
  at += static_cast<std::size_t>((length + 1) / 2 * 2);
  // The advances belong to the bytes, so those of the dropped NUL bytes go too.
  if (length > 0 && r.Has(at, bytes.size(), 2)) {
    // Bytes 41 00 42 with advances 5, 6, 7 give the text "AB" with advances 5 and 7. When the
    // record has no room for a full set, the list stays empty and the font's own spacing applies.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] != 0) run.advances.push_back(r.S16(at + 2 * i));
  }
  draw_.TextOut(run);
}

void WmfPlayer::DrawDib(std::span<const std::uint8_t> dib, DibColors colors, QRectF source, const QRectF& dest,
                        std::uint32_t rop) {
  const QImage image = ImageFromPackedDib(dib, colors);
  if (image.isNull()) return;
  // The record counts rows of a bottom-up bitmap from the bottom, while the image has them top
  // down. In an image 100 high, a source at 10 with height 20 moves to 100 - 10 - 20 = 70.
  if (DibIsBottomUp(dib)) source.moveTop(image.height() - source.top() - source.height());
  draw_.StretchBitmap(image, source, dest, rop);
}

void WmfPlayer::PlayBitmap(const RecordReader& r, std::uint16_t function) {
  // The forms without a bitmap are exactly as long as the high byte of the function
  // (its parameter count) says, plus the head.
  const bool withoutBitmap = r.size() == (static_cast<std::size_t>(function >> 8) + 3) * 2;
  // Read ahead of the length checks, but used only behind them. In a kSetDibToDev record these
  // bytes mean something else and the value goes unused.
  const std::uint32_t rop = r.U32(6);
  switch (function) {
    case kBitBlt:
    case kDibBitBlt:
      if (withoutBitmap) {
        // This form has one more word, at index 4, ahead of the destination, so its indices are
        // one higher than in the form with a bitmap.
        if (HasParams(r, 9)) draw_.PatternBlt(QRectF(P(r, 8), P(r, 7), P(r, 6), P(r, 5)), rop);
      } else if (function == kDibBitBlt && HasParams(r, 8)) {
        // There is no scaling, so the source takes the destination's width and height from indices
        // 5 and 4. The bitmap follows 8 parameters, at 6 + 16 = 22; the HasParams test also
        // ensures that subspan starts within the record.
        const QRectF source(P(r, 3), P(r, 2), P(r, 5), P(r, 4));
        DrawDib(r.bytes().subspan(22), DibColors::kRgb, source, QRectF(P(r, 7), P(r, 6), P(r, 5), P(r, 4)), rop);
      }
      return;
    case kStretchBlt:
    case kDibStretchBlt:
      if (withoutBitmap) {
        if (HasParams(r, 11)) draw_.PatternBlt(QRectF(P(r, 10), P(r, 9), P(r, 8), P(r, 7)), rop);
      } else if (function == kDibStretchBlt && HasParams(r, 10)) {
        // Here the source has a size of its own, and 10 parameters put the bitmap at 6 + 20 = 26.
        const QRectF source(P(r, 5), P(r, 4), P(r, 3), P(r, 2));
        DrawDib(r.bytes().subspan(26), DibColors::kRgb, source, QRectF(P(r, 9), P(r, 8), P(r, 7), P(r, 6)), rop);
      }
      return;
    case kStretchDib:
      if (HasParams(r, 11)) {
        // The word at byte 10 says how to read the colour table. It makes 11 parameters, so the
        // bitmap starts at 6 + 22 = 28.
        const DibColors colors = r.U16(10) == 1 ? DibColors::kPaletteIndex : DibColors::kRgb;
        const QRectF source(P(r, 6), P(r, 5), P(r, 4), P(r, 3));
        DrawDib(r.bytes().subspan(28), colors, source, QRectF(P(r, 10), P(r, 9), P(r, 8), P(r, 7)), rop);
      }
      return;
    case kSetDibToDev:
      if (HasParams(r, 9)) {
        const DibColors colors = r.U16(6) == 1 ? DibColors::kPaletteIndex : DibColors::kRgb;
        const std::span<const std::uint8_t> dib = r.bytes().subspan(24);
        const QImage image = ImageFromPackedDib(dib, colors);
        if (image.isNull()) return;
        // Index 4 and 3 are the source corner, 6 and 5 its size. The destination is just a point,
        // as this record does not stretch.
        QRectF source(P(r, 4), P(r, 3), P(r, 6), P(r, 5));
        if (DibIsBottomUp(dib)) source.moveTop(image.height() - source.top() - source.height());
        draw_.BitmapToDevice(image, source, QPointF(P(r, 8), P(r, 7)));
      }
      return;
    default: return;
  }
}

void WmfPlayer::Play(const RecordReader& r, std::uint16_t function) {
  // Fetched anew for each record. The save and restore cases return without touching it
  // afterwards, so a change of the state stack cannot leave it dangling in use.
  DcState& state = dc_.state();
  switch (function) {
    case kSaveDc: dc_.Save(); return;
    case kRestoreDc:
      if (HasParams(r, 1)) dc_.Restore(r.S16(6));
      return;
    case kSetMapMode:
      if (HasParams(r, 1)) dc_.SetMapMode(r.U16(6));
      return;
    case kSetBkMode:
      // An unknown mode is ignored and the previous one stays in force.
      if (HasParams(r, 1) && (r.U16(6) == kBackgroundTransparent || r.U16(6) == kBackgroundOpaque))
        state.backgroundMode = r.U16(6);
      return;
    case kSetPolyFillMode:
      if (HasParams(r, 1) && (r.U16(6) == kFillAlternate || r.U16(6) == kFillWinding)) state.polyFillMode = r.U16(6);
      return;
    case kSetRop2:
      // Stored unchecked; EffectOfRop2 interprets the value when something is painted.
      if (HasParams(r, 1)) state.rop2 = r.U16(6);
      return;
    case kSetStretchBltMode:
      if (HasParams(r, 1)) state.stretchMode = r.U16(6);
      return;
    case kSetTextCharExtra:
      if (HasParams(r, 1)) state.charExtra = r.S16(6);
      return;
    case kSetTextAlign:
      if (HasParams(r, 1)) state.textAlign = r.U16(6);
      return;
    case kSetBkColor:
      if (HasParams(r, 2)) state.backgroundColor = ColorRef(r.U32(6));
      return;
    case kSetTextColor:
      if (HasParams(r, 2)) state.textColor = ColorRef(r.U32(6));
      return;
    case kSetWindowOrg:
      if (HasParams(r, 2)) dc_.SetWindowOrg(QPointF(P(r, 1), P(r, 0)));
      return;
    case kSetWindowExt:
      if (HasParams(r, 2)) dc_.SetWindowExt(QSizeF(P(r, 1), P(r, 0)));
      return;
    case kSetViewportOrg:
      if (HasParams(r, 2)) dc_.SetViewportOrg(QPointF(P(r, 1), P(r, 0)));
      return;
    case kSetViewportExt:
      if (HasParams(r, 2)) dc_.SetViewportExt(QSizeF(P(r, 1), P(r, 0)));
      return;
    case kOffsetWindowOrg:
      // An offset is added to the present origin and goes through the same setter as an absolute
      // one.
      if (HasParams(r, 2)) dc_.SetWindowOrg(state.windowOrg + QPointF(P(r, 1), P(r, 0)));
      return;
    case kOffsetViewportOrg:
      if (HasParams(r, 2)) dc_.SetViewportOrg(state.viewportOrg + QPointF(P(r, 1), P(r, 0)));
      return;
    case kScaleWindowExt:
      if (HasParams(r, 4)) dc_.ScaleWindowExt(P(r, 3), P(r, 2), P(r, 1), P(r, 0));
      return;
    case kScaleViewportExt:
      if (HasParams(r, 4)) dc_.ScaleViewportExt(P(r, 3), P(r, 2), P(r, 1), P(r, 0));
      return;
    case kIntersectClipRect:
      if (HasParams(r, 4)) dc_.IntersectClipRect(Box(r, 0));
      return;
    case kExcludeClipRect:
      if (HasParams(r, 4)) dc_.ExcludeClipRect(Box(r, 0));
      return;
    case kOffsetClipRgn:
      if (HasParams(r, 2)) dc_.OffsetClip(QPointF(P(r, 1), P(r, 0)));
      return;

    case kCreatePenIndirect:
      if (HasParams(r, 5)) {
        LogPen pen;
        pen.style = r.U16(6);
        // A negative width becomes 0, which is drawn as a one-pixel line.
        pen.width = r.S16(8) < 0 ? 0 : r.S16(8);
        // The width is stored as a point of two words; the second, at byte 10, is not read, so the
        // colour starts at 12.
        pen.color = ColorRef(r.U32(12));
        AddObject(std::move(pen));
      }
      return;
    case kCreateBrushIndirect:
      if (HasParams(r, 4)) {
        LogBrush brush;
        brush.style = r.U16(6);
        brush.color = ColorRef(r.U32(8));
        brush.hatch = r.U16(12);
        // This record carries no pattern, so styles other than null and hatched fall back to
        // solid.
        if (brush.style != kBrushNull && brush.style != kBrushHatched) brush.style = kBrushSolid;
        AddObject(std::move(brush));
      }
      return;
    case kDibCreatePatternBrush:
      if (HasParams(r, 2)) {
        LogBrush brush;
        brush.style = kBrushDibPatternPt;
        brush.pattern = ImageFromPackedDib(r.bytes().subspan(std::min<std::size_t>(10, r.size())),
                                           r.U16(8) == 1 ? DibColors::kPaletteIndex : DibColors::kRgb);
        // Added even when the bitmap could not be decoded, because later records refer to objects
        // by number and a gap would shift them.
        AddObject(std::move(brush));
      }
      return;
    case kCreatePatternBrush: {
      LogBrush brush;
      brush.style = kBrushPattern;
      // The subspan is within bounds without a check, since ForEachRecord passes on no record
      // shorter than 6 bytes.
      brush.pattern = ImageFromMonochromeBitmap16(r.bytes().subspan(kParams), 28);
      AddObject(std::move(brush));
      return;
    }
    case kCreateFontIndirect:
      if (HasParams(r, 9)) CreateFont(r);
      return;
    case kCreatePalette:
    // Palettes and regions are not drawn with, but they must occupy a place in the table for the
    // same reason of numbering.
    case kCreateRegion: AddObject(InertObject{}); return;
    case kSelectObject:
      if (HasParams(r, 1))
        if (const GdiObject* object = dc_.objects().Get(r.U16(6))) dc_.Select(*object);
      return;
    case kDeleteObject:
      if (HasParams(r, 1)) dc_.objects().Remove(r.U16(6));
      return;

    case kMoveTo:
      if (HasParams(r, 2)) draw_.MoveTo(QPointF(P(r, 1), P(r, 0)));
      return;
    case kLineTo:
      if (HasParams(r, 2)) draw_.LineTo(QPointF(P(r, 1), P(r, 0)));
      return;
    case kPolygon:
    case kPolyline:
      // The count is signed; testing it first keeps a negative one from turning into a huge size.
      if (HasParams(r, 1) && r.S16(6) > 0) {
        const std::vector<QPointF> points = Points(r, 8, static_cast<std::size_t>(r.S16(6)));
        if (function == kPolygon) draw_.Polygon(points);
        else draw_.Polyline(points);
      }
      return;
    case kPolyPolygon:
      if (HasParams(r, 1)) {
        const std::size_t polygons = r.U16(6);
        // The list of counts must fit before it is allocated. This also keeps `at` within the
        // record, so that the subtraction below cannot wrap.
        if (!r.Has(8, polygons, 2)) return;
        std::vector<std::uint32_t> counts(polygons);
        std::size_t total = 0;
        for (std::size_t i = 0; i < polygons; ++i) total += counts[i] = r.U16(8 + 2 * i);
        const std::size_t at = 8 + 2 * polygons;
        const std::size_t available = (r.size() - at) / 4;
        // Missing points do not discard the record: counts of 4 and 3 with room for only 5 points
        // pass on those 5. The counts may thus add up to more than the points supplied.
        draw_.PolyPolygon(Points(r, at, std::min(total, available)), counts);
      }
      return;
    case kRectangle:
      if (HasParams(r, 4)) draw_.Rectangle(Box(r, 0));
      return;
    case kEllipse:
      if (HasParams(r, 4)) draw_.Ellipse(Box(r, 0));
      return;
    case kRoundRect:
      // The corner ellipse was the last argument, so it is stored first and the box starts at
      // index 2.
      if (HasParams(r, 6)) draw_.RoundRect(Box(r, 2), QSizeF(P(r, 1), P(r, 0)));
      return;
    case kArc:
    case kChord:
    case kPie: PlayArcFamily(r, function); return;
    case kSetPixel:
      // The colour takes the first two words, which puts y at index 2 and x at 3.
      if (HasParams(r, 4)) draw_.SetPixel(QPointF(P(r, 3), P(r, 2)), ColorRef(r.U32(6)));
      return;
    case kPatBlt:
      if (HasParams(r, 6)) draw_.PatternBlt(QRectF(P(r, 5), P(r, 4), P(r, 3), P(r, 2)), r.U32(6));
      return;
    case kTextOut: PlayText(r); return;
    case kExtTextOut: PlayExtText(r); return;
    case kBitBlt:
    case kDibBitBlt:
    case kStretchBlt:
    case kDibStretchBlt:
    case kStretchDib:
    case kSetDibToDev: PlayBitmap(r, function); return;
    // Records without a case are skipped, and playback goes on with the next one.
    default: return;
  }
}

}  // namespace

bool StartsLikePlaceableWmf(std::span<const std::uint8_t> bytes) {
  const RecordReader r(bytes);
  return r.Has(0, kPlaceableHeaderSize) && r.U32(0) == kPlaceableKey;
}

// Stricter than ReadWmfHeader, which does not look at the version: without a key to recognise,
// type, header size and version together have to identify the format.
bool StartsLikePlainWmf(std::span<const std::uint8_t> bytes) {
  const RecordReader r(bytes);
  return r.Has(0, kWmfHeaderSize) && (r.U16(0) == 1 || r.U16(0) == 2) && r.U16(2) == 9 &&
         (r.U16(4) == 0x0100 || r.U16(4) == 0x0300);
}

std::optional<WmfHeader> ReadWmfHeader(std::span<const std::uint8_t> bytes, std::string& error) {
  const RecordReader r(bytes);
  WmfHeader header;
  std::size_t at = 0;
  if (StartsLikePlaceableWmf(bytes)) {
    header.unitsPerInch = r.U16(14);
    if (header.unitsPerInch == 0) {
      error = "Metafile's placeable header gives no units per inch";
      return std::nullopt;
    }
    const QRectF bounds(QPointF(r.S16(6), r.S16(8)), QPointF(r.S16(10), r.S16(12)));
    // A rectangle without area is left unset and is not an error.
    if (bounds.width() != 0 && bounds.height() != 0) header.placeableBounds = bounds.normalized();
    at = kPlaceableHeaderSize;
  }
  // Starts at byte 0, or after the placeable header, whose presence was checked with its full
  // length, so the subspan is valid.
  const RecordReader plain(bytes.subspan(at));
  if (!plain.Has(0, kWmfHeaderSize)) {
    error = "Metafile is truncated: its header is incomplete";
    return std::nullopt;
  }
  if ((plain.U16(0) != 1 && plain.U16(0) != 2) || plain.U16(2) != 9) {
    error = "Metafile header is not valid";
    return std::nullopt;
  }
  header.objectCount = plain.U16(10);
  header.recordsOffset = at + kWmfHeaderSize;
  return header;
}

// Takes the first origin and the first extent with two nonzero sides. The walk's error text is
// dropped, so a broken record further on does not lose what was found. Without an extent there is
// no window; without an origin it starts at (0, 0).
std::optional<QRectF> FindWmfWindow(std::span<const std::uint8_t> bytes, const WmfHeader& header) {
  std::optional<QPointF> origin;
  std::optional<QSizeF> extent;
  ForEachRecord(bytes, header.recordsOffset, [&](const RecordReader& r, std::uint16_t function) {
    if (!r.Has(kParams, 2, 2)) return true;
    const QPointF value(r.S16(kParams + 2), r.S16(kParams));
    if (function == kSetWindowOrg && !origin) origin = value;
    if (function == kSetWindowExt && !extent && value.x() != 0 && value.y() != 0)
      extent = QSizeF(value.x(), value.y());
    return true;
  });
  if (!extent) return std::nullopt;
  // An extent may be negative for a flipped axis: origin (10, 20) with extent (-100, 50) gives x
  // from -90 to 10 and y from 20 to 70.
  return QRectF(origin.value_or(QPointF(0, 0)), *extent).normalized();
}

// Window and viewport get the same rectangle, so one logical unit equals one device unit until the
// records change the mapping. The mode is set first, as GDI honours extents only in its scalable
// modes.
void PrepareWmfContext(DeviceContext& dc, const QRectF& frame) {
  dc.SetMapMode(kMapAnisotropic);
  dc.SetWindowOrg(frame.topLeft());
  dc.SetWindowExt(frame.size());
  dc.SetViewportOrg(frame.topLeft());
  dc.SetViewportExt(frame.size());
}

std::string PlayWmf(std::span<const std::uint8_t> bytes, const WmfHeader& header, DeviceContext& dc,
                    GdiCommands& commands) {
  WmfPlayer player(dc, commands);
  return ForEachRecord(bytes, header.recordsOffset, [&](const RecordReader& r, std::uint16_t function) {
    player.Play(r, function);
    // Tested after each record: the one that exhausts the budget ends playback with an error, and
    // what was painted before remains.
    return !dc.budget().exhausted();
  });
}

}  // namespace pelorin::imaging::metafile
