// The graphics objects of a metafile as its records describe them (pens, brushes,
// fonts), the stock objects that enhanced metafiles select by number, and the object
// table in which the records create, select and delete them by index.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace pelorin::imaging::metafile {

// Pen style bits: the dash style in the low nibble, then end cap, join and pen type.
inline constexpr std::uint32_t kPenSolid = 0;
inline constexpr std::uint32_t kPenDash = 1;
inline constexpr std::uint32_t kPenDot = 2;
inline constexpr std::uint32_t kPenDashDot = 3;
inline constexpr std::uint32_t kPenDashDotDot = 4;
inline constexpr std::uint32_t kPenNull = 5;
inline constexpr std::uint32_t kPenInsideFrame = 6;
inline constexpr std::uint32_t kPenUserStyle = 7;
inline constexpr std::uint32_t kPenAlternate = 8;
inline constexpr std::uint32_t kPenStyleMask = 0x0000000F;
inline constexpr std::uint32_t kPenEndCapSquare = 0x00000100;
inline constexpr std::uint32_t kPenEndCapFlat = 0x00000200;
inline constexpr std::uint32_t kPenEndCapMask = 0x00000F00;
inline constexpr std::uint32_t kPenJoinBevel = 0x00001000;
inline constexpr std::uint32_t kPenJoinMiter = 0x00002000;
inline constexpr std::uint32_t kPenJoinMask = 0x0000F000;
inline constexpr std::uint32_t kPenGeometric = 0x00010000;

// Brush styles and hatch patterns.
inline constexpr std::uint32_t kBrushSolid = 0;
inline constexpr std::uint32_t kBrushNull = 1;
inline constexpr std::uint32_t kBrushHatched = 2;
inline constexpr std::uint32_t kBrushPattern = 3;
inline constexpr std::uint32_t kBrushDibPattern = 5;
inline constexpr std::uint32_t kBrushDibPatternPt = 6;
inline constexpr std::uint32_t kHatchHorizontal = 0;
inline constexpr std::uint32_t kHatchVertical = 1;
inline constexpr std::uint32_t kHatchForwardDiagonal = 2;
inline constexpr std::uint32_t kHatchBackwardDiagonal = 3;
inline constexpr std::uint32_t kHatchCross = 4;
inline constexpr std::uint32_t kHatchDiagonalCross = 5;

// The most dash entries a user-styled pen keeps.
inline constexpr std::size_t kMaxDashEntries = 16;

struct LogPen {
  std::uint32_t style = kPenSolid;  // dash style | end cap | join | type
  double width = 0;                 // logical units; 0 draws one pixel wide
  QColor color = Qt::black;
  std::vector<double> dashes;       // logical lengths of a user-styled pen, at most kMaxDashEntries
};

struct LogBrush {
  std::uint32_t style = kBrushSolid;
  QColor color = Qt::white;
  std::uint32_t hatch = kHatchHorizontal;
  QImage pattern;  // the tile of a pattern brush; null for the other styles
};

struct LogFont {
  std::int32_t height = 0;      // < 0: character height, > 0: cell height, 0: a default size
  std::int32_t width = 0;       // average character width, 0 for the natural width
  std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise
  std::int32_t weight = 0;      // 0 for normal, else 1 to 1000
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charset = 0;
  std::uint8_t pitchAndFamily = 0;
  QString faceName;
};

// An object that takes a slot of the table but plays no part in drawing here (palettes,
// regions, colour spaces), so that the indices of later objects stay right.
struct InertObject {};

using GdiObject = std::variant<LogPen, LogBrush, LogFont, InertObject>;

// The stock object with the given number (the record's index without its high bit):
// white, light grey, grey, dark grey, black and null brushes (0 to 5), white, black
// and null pens (6 to 8), the fonts (10 to 14, 16, 17), the default palette (15) and
// the DC brush and pen (18, 19, drawn as white and black). None for other numbers.
std::optional<GdiObject> StockObject(std::uint32_t number);

// Slots 0 to capacity - 1, each empty or holding one object. Indices outside the
// table are refused by every operation.
class ObjectTable {
 public:
  explicit ObjectTable(std::size_t capacity) : capacity_(capacity) {}

  // Puts `object` into the lowest empty slot (how plain metafiles number their
  // objects) and returns that index, or none when every slot is taken.
  std::optional<std::size_t> Add(GdiObject object);
  // Puts `object` into slot `index`, replacing what was there (how enhanced metafiles
  // number them). False when the index lies outside the table.
  bool Put(std::size_t index, GdiObject object);
  // The object in slot `index`, or null when the slot is empty or outside the table.
  const GdiObject* Get(std::size_t index) const;
  // Empties slot `index`; nothing happens for an empty slot or one outside the table.
  void Remove(std::size_t index);

 private:
  std::size_t capacity_;
  std::vector<std::optional<GdiObject>> slots_;  // grows on demand up to capacity_
  std::set<std::size_t> emptySlots_;             // the empty slots below slots_.size()
};

}  // namespace pelorin::imaging::metafile
