/*
 * Draws pages filled with one kind of block that has lines and regular spacing but no handwriting:
 * numbered boxes, underlined words, date masks, tables, number puzzles or music staves.
 * GenerateNegativePage checks the options and runs a NegativeWriter, whose Write calls Block until
 * it returns false. A block tests the room left, draws below y_ and moves y_ past itself. Numbered
 * boxes are combs, so they go to the rake layer and into the page's comb list; the other kinds use
 * the ink layer and leave that list empty. A single random stream feeds everything, so an extra
 * draw changes all that follows.
 */
#include "formgen/negative_page.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "formgen/comb.h"
#include "formgen/pen.h"
#include "formgen/random.h"
#include "formgen/rules.h"
#include "formgen/stroke_font.h"

namespace pelorin::formgen {
namespace {

constexpr std::string_view kHeadings[] = {"PERSONAL DETAILS", "ADDRESS",         "BANK DETAILS", "DECLARATION",
                                          "EMPLOYMENT",       "HEALTH QUESTIONS", "NEXT OF KIN",  "FOR OFFICE USE"};
constexpr std::string_view kLabels[] = {"NAME",   "SURNAME",    "DATE",    "TOWN",    "POSTCODE", "SIGNED",  "TEL",
                                        "E-MAIL", "NUMBER",     "AMOUNT",  "BRANCH",  "TITLE",    "REF",     "MEMBER",
                                        "HELD",   "IN FULL",    "MINIMUM", "LIMITED", "HOLDINGS", "WEEKLY",  "ITEM"};
constexpr std::string_view kMasks[] = {"DD-MM-YYYY", "DD/MM/YYYY", "MM-YYYY", "YYYY-MM-DD", "DD.MM.YY", "HH:MM", "MM/YY"};
constexpr std::string_view kHeaders[] = {"ITEM", "QTY", "PRICE", "TOTAL", "DATE", "CODE", "NAME", "MON", "TUE", "WED", "HOURS", "NOTE"};

// Lengths are design units: pixels at 300 dpi, scaled to the page's dpi when drawn.

class NegativeWriter {
 public:
  explicit NegativeWriter(const PageOptions& options)
      : style_(options.style),
        params_(ParametersOf(options.style)),
        scale_(options.dpi / 300.0),
        layout_(options.seed),
        layers_(NewLayers(PixelsFor(options.paper.widthMm, options.dpi), PixelsFor(options.paper.heightMm, options.dpi))) {
    width_ = layers_.ink.width() / scale_;
    height_ = layers_.ink.height() / scale_;
  }

  GeneratedPage Write() {
    y_ = kPageMargin;
    // The loop ends because a block that returns true has moved y_ down, until one finds no room.
    // A new kind of block has to do the same or the loop would not stop. A style that Block does
    // not handle gives a page with no blocks.
    while (Block()) {
    }
    GeneratedPage page = ComposePage(layers_);
    page.combs = std::move(combs_);
    return page;
  }

 private:
  std::int32_t Px(double units) const { return static_cast<std::int32_t>(std::lround(units * scale_)); }
  double Right() const { return width_ - kPageMargin; }
  bool Fits(double rows) const { return y_ + rows <= height_ - kPageMargin; }
  std::int32_t Pick(PixelRange range) { return layout_.Between(range.lo, range.hi); }

  double Print(std::string_view text, double x, double baseline, double cap, double pen) {
    return DrawPrintedText(layers_.ink, text, x * scale_, baseline * scale_, cap * scale_, pen * scale_) / scale_;
  }
  double PrintedWidth(std::string_view text, double cap, double pen) const {
    return PrintedTextWidth(text, cap * scale_, pen * scale_) / scale_;
  }
  // At least one pixel thick, so thin lines survive a low resolution: 2 units at a scale of 0.2
  // round to 0 and are raised to 1.
  void Line(double x0, double x1, double row, double thickness) {
    DrawHorizontalLine(layers_.ink, Px(x0), Px(x1), Px(row), std::max(1, Px(thickness)));
  }
  // FillRect includes both corners, hence the - 1: a column 3 pixels wide at 100 covers 100 to
  // 102. The row y1 is filled too, which is why callers add a line's thickness less 1 to reach the
  // far edge of a crossing line.
  void Column(double x, double y0, double y1, double thickness) {
    layers_.ink.FillRect(Px(x), Px(y0), Px(x) + std::max(1, Px(thickness)) - 1, Px(y1));
  }

  // One block of the page's style below y_; false when none fits any more.
  bool Block() {
    switch (style_) {
      case PageStyle::kLabelDigits: return NumberedBoxes();
      case PageStyle::kUnderlined: return UnderlinedRow();
      case PageStyle::kDateMask: return DateMaskRow();
      case PageStyle::kTable: return Table();
      case PageStyle::kGrid: return PuzzleRow();
      case PageStyle::kStaff: return Staff();
      default: return false;
    }
  }

  // A row of closed boxes, each numbered by digits printed standing on its lid.
  bool NumberedBoxes() {
    CombShape shape;
    shape.pitch = Px(Pick(params_.pitch));
    shape.toothHeight = Px(Pick(params_.toothHeight));
    shape.toothWidth = Px(Pick(params_.toothWidth));
    shape.lineThickness = Px(Pick(params_.combLine));
    shape.closed = true;
    const double cap = layout_.Real(18, 28);
    const double pen = layout_.Real(2.5, 3.6);
    // The shape is already in pixels, so its parts are divided by the scale to add up with units.
    // The line thickness counts twice, for the lid and the base.
    const double rows = cap + 6 + shape.toothHeight / scale_ + 2 * shape.lineThickness / scale_;
    if (!Fits(rows + 60)) return false;
    // Room for the closing tooth comes off before the whole-number division: 2000 pixels with a
    // tooth of 4 and a pitch of 50 allow 1996 / 50, or 39 boxes.
    const std::int32_t most = static_cast<std::int32_t>((Right() - kPageMargin) * scale_ - shape.toothWidth) / shape.pitch;
    shape.boxCount = std::min(most, layout_.Between(8, 24));
    shape.left = Px(kPageMargin + layout_.Real(0, 200));
    // The random indent may push a long row past the margin. It then starts at the left margin,
    // where the limit on the box count makes it fit.
    if (shape.left + shape.boxCount * shape.pitch + shape.toothWidth > Px(Right())) shape.left = Px(kPageMargin);
    const double lidTop = y_ + cap + 6;
    shape.baseRow = Px(lidTop) + shape.lineThickness + shape.toothHeight;
    DrawComb(layers_.rake, shape);
    combs_.push_back(shape);
    // About one row in three is set to start at 1, the others anywhere from 1 to 40; a start of 38
    // over eight boxes prints 38 to 45.
    const std::int32_t first = layout_.Between(1, 3) == 1 ? 1 : layout_.Between(1, 40);
    for (std::int32_t box = 0; box < shape.boxCount; ++box) {
      const std::string number = std::to_string(first + box);
      // Worked out from the pixel shape, not the unrounded pitch, so that the numbers do not drift
      // from their boxes along the row. Dividing by 2.0 keeps the half pixel of an odd pitch.
      const double centre = (shape.left + box * shape.pitch + shape.toothWidth + shape.pitch / 2.0) / scale_;
      // The digits' baseline on the lid's top row: the pen's round end rests on it.
      Print(number, centre - PrintedWidth(number, cap, pen) / 2, lidTop, cap, pen);
    }
    y_ = shape.baseRow / scale_ + shape.lineThickness / scale_ + layout_.Real(60, 140);
    return true;
  }

  // A heading, or two to four labels, each printed on an underline that touches the
  // letters or runs just under them; labels' lines may run on as a line to write on.
  bool UnderlinedRow() {
    const bool heading = layout_.Chance(0.3);
    const double cap = heading ? layout_.Real(28, 42) : layout_.Real(18, 26);
    const double pen = heading ? layout_.Real(3.5, 5.5) : layout_.Real(2.5, 3.6);
    if (!Fits(cap + 80)) return false;
    const double baseline = y_ + cap;
    const std::int32_t count = heading ? 1 : layout_.Between(2, 4);
    double x = kPageMargin;
    const double room = (Right() - kPageMargin) / count;
    for (std::int32_t k = 0; k < count; ++k) {
      const std::string_view text =
          heading ? PickFrom<std::string_view>(kHeadings, layout_) : PickFrom<std::string_view>(kLabels, layout_);
      const double end = Print(text, x, baseline, cap, pen);
      const double gap = layout_.Chance(0.5) ? 0 : layout_.Real(1, 4);
      const double thickness = layout_.Between(2, 4);
      // The line covers a part of what is left of the label's share: with text ending at 600 and
      // the share at 1000, a factor of 0.5 takes it to 800. Text wider than its share makes this
      // negative, and the end + 4 below then sets the line's end.
      const double runOn = !heading && layout_.Chance(0.5) ? layout_.Real(0.3, 0.8) * (x + room - end) : 0;
      Line(x - layout_.Real(0, 8), std::max(end + 4, end + runOn), baseline + gap, thickness);
      x += room;
    }
    y_ = baseline + layout_.Real(70, 140);
    return true;
  }

  // A label, then a mask's letters spaced out at a regular pitch on an underline.
  bool DateMaskRow() {
    const double cap = layout_.Real(18, 32);
    const double pen = layout_.Real(2.5, 4);
    if (!Fits(cap + 80)) return false;
    const double baseline = y_ + cap;
    double x = kPageMargin;
    while (x < Right() - 400) {
      x = Print(PickFrom<std::string_view>(kLabels, layout_), x, baseline, cap * 0.8, pen) + layout_.Real(30, 80);
      const std::string_view mask = PickFrom<std::string_view>(kMasks, layout_);
      // The lower bound grows with the letters so that they do not crowd; at the largest cap, 32,
      // it is 28.8, still under the upper bound of 60.
      const double pitch = layout_.Real(std::max(26.0, cap * 0.9), 60);
      // The label is already printed at this point and stays on the row without a mask.
      if (x + pitch * static_cast<double>(mask.size()) > Right()) break;
      for (std::size_t k = 0; k < mask.size(); ++k) {
        const std::string letter(1, mask[k]);
        const double centre = x + (static_cast<double>(k) + 0.5) * pitch;
        Print(letter, centre - PrintedWidth(letter, cap, pen) / 2, baseline, cap, pen);
      }
      const double gap = layout_.Chance(0.5) ? 0 : layout_.Real(1, 3);
      const double thickness = layout_.Between(2, 3);
      Line(x, x + pitch * static_cast<double>(mask.size()), baseline + gap, thickness);
      x += pitch * static_cast<double>(mask.size()) + layout_.Real(60, 160);
    }
    y_ = baseline + layout_.Real(70, 140);
    return true;
  }

  // A ruled table: a header row of words under a heavier line, rows of numbers and
  // words; its columns of equal width (as a timetable's) or of the widths its
  // contents ask for.
  bool Table() {
    const std::int32_t rows = layout_.Between(3, 9);
    const double rowHeight = layout_.Real(66, 110);
    const double headerHeight = rowHeight + layout_.Real(0, 30);
    // The size is drawn before the test, so a tall table without room ends the page even where a
    // shorter one would fit.
    if (!Fits(headerHeight + rows * rowHeight + 60)) return false;
    // Holds the x of the vertical lines, one more than there are columns; column c lies between
    // entries c and c + 1.
    std::vector<double> columns{kPageMargin};
    if (layout_.Chance(0.5)) {
      const double width = layout_.Real(110, 200);
      const std::int32_t count = std::min(layout_.Between(4, 12), static_cast<std::int32_t>((Right() - kPageMargin) / width));
      for (std::int32_t k = 0; k < count; ++k) columns.push_back(columns.back() + width);
    } else {
      for (;;) {
        const double width = layout_.Real(150, 600);
        if (columns.back() + width > Right()) break;
        columns.push_back(columns.back() + width);
      }
    }
    // Fewer than three lines would mean fewer than two columns. Nothing has been drawn yet, so
    // giving up leaves no trace.
    if (columns.size() < 3) return false;
    const double thin = layout_.Between(2, 3);
    const double heavy = layout_.Chance(0.6) ? layout_.Between(4, 6) : thin;
    const double top = y_;
    const double bottom = top + headerHeight + rows * rowHeight;
    const double cap = std::min(26.0, rowHeight * 0.35);
    for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
      const std::string_view header = PickFrom<std::string_view>(kHeaders, layout_);
      const double width = PrintedWidth(header, cap, 3.5);
      // A header too wide for its column is left out, as are cells further down, so that text does
      // not cross a vertical line.
      if (width < columns[c + 1] - columns[c] - 10)
        Print(header, columns[c] + (columns[c + 1] - columns[c] - width) / 2, top + headerHeight - layout_.Real(12, 24), cap, 3.5);
      for (std::int32_t r = 0; r < rows; ++r) {
        if (layout_.Chance(0.25)) continue;
        std::string cell = std::to_string(layout_.Between(1, 9999));
        if (layout_.Chance(0.3)) cell = PickFrom<std::string_view>(kLabels, layout_);
        const double cellWidth = PrintedWidth(cell, cap * 0.9, 2.8);
        if (cellWidth >= columns[c + 1] - columns[c] - 10) continue;
        const double baseline = top + headerHeight + (r + 1) * rowHeight - layout_.Real(10, 22);
        // Cells are set to the right with 8 units of space: in a column from 400 to 600, text 80
        // wide starts at 512.
        Print(cell, columns[c + 1] - cellWidth - 8, baseline, cap * 0.9, 2.8);
      }
    }
    // Columns grow to the right from their x, so the horizontal lines run on by one thin line to
    // fill the corner at the last column.
    Line(columns.front(), columns.back() + thin, top, thin);
    Line(columns.front(), columns.back() + thin, top + headerHeight, heavy);
    for (std::int32_t r = 1; r <= rows; ++r) Line(columns.front(), columns.back() + thin, top + headerHeight + r * rowHeight, thin);
    for (const double x : columns) Column(x, top, bottom + thin - 1, thin);
    y_ = bottom + layout_.Real(80, 180);
    return true;
  }

  // Number puzzles side by side: square grids of nine (or four) cells a side with a
  // heavy line round every three (or two), some cells given a printed digit.
  bool PuzzleRow() {
    const std::int32_t side = layout_.Chance(0.8) ? 9 : 4;
    const std::int32_t block = side == 9 ? 3 : 2;
    const double cell = layout_.Real(side == 9 ? 70 : 100, side == 9 ? 140 : 180);
    const double thin = layout_.Between(2, 3);
    const double heavy = layout_.Between(5, 8);
    const double size = side * cell;
    if (!Fits(size + 60)) return false;
    double x = kPageMargin;
    // Places as many grids as the width allows. If not even one fits, the row stays blank, but y_
    // still moves and Write's loop comes to an end.
    while (x + size <= Right()) {
      for (std::int32_t k = 0; k <= side; ++k) {
        const double thickness = k % block == 0 ? heavy : thin;
        Line(x, x + size + heavy - 1, y_ + k * cell, thickness);
        Column(x + k * cell, y_, y_ + size + heavy - 1, thickness);
      }
      const double cap = cell * 0.55;
      for (std::int32_t row = 0; row < side; ++row)
        for (std::int32_t column = 0; column < side; ++column) {
          if (!layout_.Chance(0.35)) continue;
          // Digits run from 1 to side and are drawn independently, so one may repeat within a row,
          // column or block.
          const std::string digit(1, static_cast<char>('1' + layout_.Between(0, side - 1)));
          const double left = x + column * cell + (cell - PrintedWidth(digit, cap, 4)) / 2;
          // The baseline centres the digit in height: a cell of 100 with a cap of 55 puts it at
          // 77.5, leaving 22.5 above and below.
          Print(digit, left, y_ + row * cell + (cell + cap) / 2, cap, 4);
        }
      x += size + layout_.Real(120, 260);
    }
    y_ += size + layout_.Real(100, 200);
    return true;
  }

  // A notehead: a filled oval a space wide, tilted up to the right.
  void NoteHead(double x, double y, double space) {
    // The oval is one short, thick stroke. Its middle line is 0.36 of a space long, and its left
    // end sits lower than the right because rows count downwards.
    const double pen = space * 0.8;
    DrawPolyline(layers_.ink, {{(x - space * 0.18) * scale_, (y + space * 0.08) * scale_, pen * scale_},
                               {(x + space * 0.18) * scale_, (y - space * 0.08) * scale_, pen * scale_}});
  }

  // A beam from (x0, y0) to (x1, y1) (its top edge), `thickness` units tall.
  void Beam(double x0, double y0, double x1, double y1, double thickness) {
    for (std::int32_t x = Px(x0); x <= Px(x1); ++x) {
      // Each pixel column gets its own top, found along the straight line: from 100 to 110, the
      // column halfway starts at 105. The lower limit of 1 keeps a very short beam from dividing
      // by zero.
      const double top = y0 + (y1 - y0) * (x / scale_ - x0) / std::max(1.0, x1 - x0);
      layers_.ink.FillRect(x, Px(top), x, Px(top + thickness) - 1);
    }
  }

  // A staff of five lines across the page with a time signature, bars of single
  // notes and beamed groups, stems up or down, and bar lines.
  bool Staff() {
    const double space = layout_.Real(18, 30);
    const double line = layout_.Between(2, 3);
    // Four spaces stay free above the staff for high notes and stems; with the staff's own four,
    // the 12 tested below leave four more underneath.
    const double top = y_ + 4 * space;
    if (!Fits(12 * space + 60)) return false;
    for (std::int32_t k = 0; k < 5; ++k) Line(kPageMargin, Right(), top + k * space, line);
    Column(kPageMargin, top, top + 4 * space + line - 1, line);
    Column(Right() - line, top, top + 4 * space + line - 1, line);
    const std::string beats = std::to_string(layout_.Between(2, 4));
    // Both figures are two spaces tall, one standing on the middle line and one on the bottom
    // line, so together they fill the staff.
    Print(beats, kPageMargin + 20, top + 2 * space, 2 * space, space * 0.35);
    Print("4", kPageMargin + 20, top + 4 * space, 2 * space, space * 0.35);
    double x = kPageMargin + 40 + 2 * space;
    const double stem = std::max(2.0, line);
    std::int32_t inBar = 0;
    while (x < Right() - 6 * space) {
      const std::int32_t notes = layout_.Chance(0.6) ? layout_.Between(2, 4) : 1;
      const double spacing = layout_.Real(2.2, 3.4) * space;
      if (x + notes * spacing > Right() - 3 * space) break;
      // Steps are half spaces down from the top line: 0 on it, 8 on the bottom line.
      std::vector<double> heads;
      for (std::int32_t n = 0; n < notes; ++n) heads.push_back(top + layout_.Between(-1, 9) * space / 2);
      double sum = 0;
      for (const double y : heads) sum += y;
      // A larger row is lower on the page, so a group whose average lies below the middle line
      // gets stems up; one exactly on it gets stems down.
      const bool up = sum / notes > top + 2 * space;
      std::vector<double> xs;
      std::vector<double> ends;
      for (std::int32_t n = 0; n < notes; ++n) {
        const double head = x + n * spacing;
        NoteHead(head, heads[static_cast<std::size_t>(n)], space);
        // Stems up stand at the right of the head and stems down at the left. Taking off the
        // stem's width keeps its right edge within the head.
        const double stemX = up ? head + space * 0.45 - stem : head - space * 0.5;
        xs.push_back(stemX);
        ends.push_back(up ? heads[static_cast<std::size_t>(n)] - 3.5 * space : heads[static_cast<std::size_t>(n)] + 3.5 * space);
      }
      if (notes > 1) {
        // The beam runs straight from the first stem's end to the last one's, each
        // stem reaching it.
        const double y0 = up ? *std::min_element(ends.begin(), ends.end()) : *std::max_element(ends.begin(), ends.end());
        // The start y0 is the stem end farthest from the heads. The slope changes that by at most
        // 0.12 * 10.2, about 1.2 spaces, over the widest group, so stems of 3.5 spaces keep at
        // least about 2.2.
        const double slope = layout_.Real(-0.12, 0.12);
        const double beam = space * 0.45;
        for (std::int32_t n = 0; n < notes; ++n)
          ends[static_cast<std::size_t>(n)] = y0 + slope * (xs[static_cast<std::size_t>(n)] - xs.front());
        const std::int32_t beams = layout_.Chance(0.3) ? 2 : 1;
        for (std::int32_t b = 0; b < beams; ++b) {
          // Beam takes the top edge, so with stems down the first beam moves up by its own
          // thickness to end at the stem's tip. A second beam lies nearer the heads: with a beam
          // of 9, offsets are 0 and 16.2 for stems up, -9 and -25.2 for stems down.
          const double offset = (up ? 1 : -1) * b * beam * 1.8 - (up ? 0 : beam);
          Beam(xs.front(), ends.front() + offset, xs.back() + stem, ends.back() + offset, beam);
        }
      }
      // Stems wait until here because a beam changes their ends. Column needs the upper row first,
      // hence min and max.
      for (std::int32_t n = 0; n < notes; ++n) {
        const double head = heads[static_cast<std::size_t>(n)];
        const double end = ends[static_cast<std::size_t>(n)];
        Column(xs[static_cast<std::size_t>(n)], std::min(head, end), std::max(head, end), stem);
      }
      x += notes * spacing + layout_.Real(0.5, 1.5) * space;
      inBar += notes;
      // inBar counts notes, and a group is not split, so three notes followed by a group of four
      // make a bar of seven. The second test leaves out a bar line that no further notes would
      // follow.
      if (inBar >= 4 && x < Right() - 6 * space) {
        Column(x, top, top + 4 * space + line - 1, line);
        x += 1.5 * space;
        inBar = 0;
      }
    }
    y_ = top + 4 * space + layout_.Real(6, 9) * space;
    return true;
  }

  PageStyle style_;
  const StyleParameters& params_;
  double scale_;
  Random layout_;
  PageLayers layers_;
  std::vector<CombShape> combs_;
  double width_ = 0;
  double height_ = 0;
  double y_ = 0;
};

}  // namespace

GeneratedPage GenerateNegativePage(const PageOptions& options) {
  // Repeats the tests of GenerateFormPage because it can also be called directly; styles that are
  // not negative give an empty page.
  if (!IsNegative(options.style) || options.dpi < kMinDpi || options.dpi > kMaxDpi) return {};
  return NegativeWriter(options).Write();
}

}  // namespace pelorin::formgen
