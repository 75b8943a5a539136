/*
 * Draws one filled-in form page from a seed, a style and a resolution. GenerateFormPage returns an
 * empty page for resolutions out of range, passes negative styles to GenerateNegativePage and
 * otherwise runs a FormWriter once. The writer moves down the page with the cursor y_ and skips a
 * block whose test for room fails. Combs are drawn on the rake layer, print and handwriting on the
 * ink layer; both are sheared alike, then merged, and noise comes last. Layout, handwriting and
 * noise have separate random streams, so adding or reordering draws changes the page that a seed
 * gives.
 */
#include "formgen/form_page.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "formgen/comb.h"
#include "formgen/handwriting.h"
#include "formgen/negative_page.h"
#include "formgen/noise.h"
#include "formgen/random.h"
#include "formgen/rules.h"
#include "formgen/stroke_font.h"

namespace pelorin::formgen {
namespace {

constexpr std::string_view kTitles[] = {"APPLICATION FOR A NEW ACCOUNT", "CUSTOMER REGISTRATION FORM", "CHANGE OF ADDRESS NOTICE",
                                        "MEMBERSHIP APPLICATION"};
constexpr std::string_view kSurnames[] = {"MARTIN", "KOWALSKI", "OKAFOR", "LINDQVIST", "ROSSI",   "HAYES",   "DUBOIS", "SANTOS",
                                          "MEYER",  "NOVAK",    "BRENNAN", "JANSEN",   "MORENO", "WALSH",   "AHMED",  "FERREIRA"};
constexpr std::string_view kGivenNames[] = {"ANNA MARIA", "JOHN", "PETER", "LENA", "OMAR",  "SOFIA", "DAVID",     "IRIS",
                                            "KARL",       "HELEN", "TOMAS", "GRACE", "NINA", "PAUL",  "ELLEN ROSE", "JAMES"};
constexpr std::string_view kStreets[] = {"12 MILL ROAD", "7 HIGH STREET", "45 STATION AVENUE", "3 CHURCH LANE",
                                         "118 PARK VIEW", "21 QUEEN STREET", "9 ORCHARD CLOSE",  "64 RIVERSIDE"};
constexpr std::string_view kTowns[] = {"LEEDS", "PORTO", "LYON", "GRAZ", "TURKU", "BRNO", "CORK", "GHENT", "BERGEN", "AARHUS"};
constexpr std::string_view kRemarks[] = {"PLEASE SEND ALL STATEMENTS BY POST", "NEW ADDRESS FROM 1 JUNE, OLD ONE UNTIL THEN",
                                         "CALL ME BEFORE 5 PM ON WEEKDAYS",    "CARD TO BE COLLECTED AT THE BRANCH",
                                         "JOINT ACCOUNT WITH MY HUSBAND"};
// AccountTypeRow chooses the crossed box with Between(0, 2), which has to match the number of
// entries here.
constexpr std::string_view kAccountTypes[] = {"SAVINGS", "CURRENT", "JOINT"};

// Lengths below are design units: pixels at 300 dpi, scaled to the page's dpi when
// drawn, so that a page looks the same at every resolution.
constexpr double kLabelCap = 24;
constexpr double kLabelPen = 3;
constexpr double kFieldGap = 56;
// The height that a field row asks for, 132 units. The 80 covers the tallest writing CombField
// chooses, 72, plus the 8 that PlaceComb adds above the base row.
constexpr double kRowHeight = kLabelCap + 18 + 80 + 10;

std::string Digits(std::int32_t count, Random& random) {
  std::string text;
  for (std::int32_t k = 0; k < count; ++k) text += static_cast<char>('0' + random.Between(0, 9));
  return text;
}

std::string TwoDigits(std::int32_t value) { return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)}; }

// Stopping at day 28 makes every month valid without a calendar. The draws are separate statements
// because the operands of + may be evaluated in any order, which would let the compiler change the
// page. Day 5, month 11, year 1987 gives 05111987, one character for each of a date field's eight
// boxes.
std::string Date(Random& random) {
  const std::int32_t day = random.Between(1, 28);
  const std::int32_t month = random.Between(1, 12);
  const std::int32_t year = random.Between(1940, 2006);
  return TwoDigits(day) + TwoDigits(month) + std::to_string(year);
}

class FormWriter {
 public:
  // Members are initialised in the order they are declared, so the forks are taken as layout,
  // hand, noise. Moving those fields would give the same seed another page.
  explicit FormWriter(const PageOptions& options)
      : params_(ParametersOf(options.style)),
        scale_(options.dpi / 300.0),
        root_(options.seed),
        layout_(root_.Fork()),
        hand_(root_.Fork()),
        noise_(root_.Fork()),
        layers_(NewLayers(PixelsFor(options.paper.widthMm, options.dpi), PixelsFor(options.paper.heightMm, options.dpi))) {
    // Taken back from the raster, so the rounding to whole pixels is included: 1240 pixels at 150
    // dpi, a scale of 0.5, give 2480 units.
    width_ = layers_.ink.width() / scale_;
    height_ = layers_.ink.height() / scale_;
    writer_.height = layout_.Real(42, 52);
    writer_.penWidth = layout_.Real(4.0, 5.6);
    writer_.slant = layout_.Real(0.04, 0.3);
    writer_.shake = layout_.Real(0.03, 0.055);
  }

  // Call it once per writer, since it draws on the layers and moves combs_ out. Title sets y_ and
  // the sections after it start where the last one stopped, so their order matters; Footer is
  // placed from the bottom edge instead.
  GeneratedPage Write() {
    Title();
    PersonalSection();
    AddressSection();
    PaymentSection();
    AccountTypeRow();
    Remarks();
    Declaration();
    Signature();
    OfficeFrame();
    Footer();
    std::int32_t step = 0;
    // An upper bound of 0 means a style without shear. Otherwise a coin toss sets the direction,
    // so a pick of 3 becomes 3 or -3.
    if (params_.shearStep.hi != 0) step = layout_.Chance(0.5) ? Pick(params_.shearStep) : -Pick(params_.shearStep);
    // Both layers get the same step, or the letters would part from their boxes. The shapes in
    // combs_ keep their positions from before the shear, so they have to be read together with
    // shearStep.
    ShearColumns(layers_.rake, step);
    ShearColumns(layers_.ink, step);
    GeneratedPage page = ComposePage(layers_);
    page.combs = std::move(combs_);
    page.shearStep = step;
    AddSaltAndPepper(page, NoiseLevels{params_.pepper, params_.salt}, noise_);
    return page;
  }

 private:
  struct Comb {
    CombShape shape;      // in pixels
    double left;        // design units
    double baseRow;
    double pitch;
    double toothWidth;
  };

  std::int32_t Px(double units) const { return static_cast<std::int32_t>(std::lround(units * scale_)); }
  double Right() const { return width_ - kPageMargin; }
  bool Fits(double rows) const { return y_ + rows <= height_ - kPageMargin; }
  std::int32_t Pick(PixelRange range) { return layout_.Between(range.lo, range.hi); }
  std::int32_t Rule() { return Pick(params_.rule); }

  Hand ScaledHand(double height) const {
    return Hand{height * scale_, writer_.penWidth * scale_, writer_.slant, writer_.shake};
  }

  // Returns the x where the text ends, in design units, so that a caller can go on from there.
  // PrintedWidth has to apply the same printPen factor, or centred and right-aligned text would
  // shift.
  double Print(std::string_view text, double x, double baseline, double cap, double pen) {
    return DrawPrintedText(layers_.ink, text, x * scale_, baseline * scale_, cap * scale_, pen * params_.printPen * scale_) / scale_;
  }

  double PrintedWidth(std::string_view text, double cap, double pen) const {
    return PrintedTextWidth(text, cap * scale_, pen * params_.printPen * scale_) / scale_;
  }

  void Title() {
    y_ = kPageMargin + 10;
    const std::string_view title = PickFrom<std::string_view>(kTitles, layout_);
    const double cap = 62;
    const double pen = 7;
    Print(title, (width_ - PrintedWidth(title, cap, pen)) / 2, y_ + cap, cap, pen);
    y_ += cap + 46;
    const std::string_view note = "PLEASE WRITE IN BLOCK CAPITALS, ONE LETTER IN EACH BOX";
    Print(note, (width_ - PrintedWidth(note, 24, 3)) / 2, y_ + 24, 24, 3);
    y_ += 24 + 36;
    DrawHorizontalLine(layers_.ink, Px(kPageMargin), Px(Right()), Px(y_), Px(Pick(params_.rule) + 2));
    y_ += 60;
  }

  void SectionHeading(std::string_view heading) {
    y_ += 20;
    Print(heading, kPageMargin, y_ + 32, 32, 4);
    y_ += 32 + 40;
  }

  // Comb width in units for `boxes` characters at `pitch`: one box per character
  // when a letter fits into a box, else room for the characters at about 60 units
  // each, divided into as many small boxes as fit.
  static double CombWidth(double boxes, double pitch) { return pitch < 36 ? boxes * 60 : boxes * pitch; }

  // A comb at x, at most `width` units wide, whose teeth stand below `top` with room
  // for handwriting `writing` units tall above the base line.
  Comb PlaceComb(double x, double top, double width, double pitch, double writing) {
    Comb comb{};
    comb.pitch = pitch;
    comb.toothWidth = Pick(params_.toothWidth);
    const double toothHeight = Pick(params_.toothHeight);
    // A comb of n boxes has n + 1 teeth, so one tooth width comes off first: 1006 units with a
    // tooth of 4 and a pitch of 50 give 1002 / 50, cut to 20 boxes. One box is kept even when the
    // width is too small for it.
    const auto boxes = std::max<std::int32_t>(1, static_cast<std::int32_t>((width - comb.toothWidth) / pitch));
    comb.left = x;
    comb.baseRow = top + std::max(writing, toothHeight) + 8;
    comb.shape.left = Px(x);
    comb.shape.baseRow = Px(comb.baseRow);
    comb.shape.boxCount = boxes;
    comb.shape.pitch = Px(pitch);
    comb.shape.toothHeight = Px(toothHeight);
    comb.shape.toothWidth = Px(comb.toothWidth);
    comb.shape.lineThickness = Px(Pick(params_.combLine));
    // A joined comb counts as closed too; this gives its upper row the lid, and JoinBelow adds the
    // lower row.
    comb.shape.closed = params_.closure != BoxClosure::kOpen;
    DrawComb(layers_.rake, comb.shape);
    combs_.push_back(comb.shape);
    return comb;
  }

  // A second row of boxes right under `upper`, closed at the top by its base line.
  Comb JoinBelow(const Comb& upper) {
    Comb lower = upper;
    lower.shape.baseRow = upper.shape.baseRow + upper.shape.lineThickness + upper.shape.toothHeight;
    lower.shape.closed = false;
    lower.baseRow = lower.shape.baseRow / scale_;
    DrawComb(layers_.rake, lower.shape);
    combs_.push_back(lower.shape);
    return lower;
  }

  // Writes `text` into the comb, one character per box when the boxes are wide
  // enough for a letter, else along the comb as on a ruled line.
  void FillComb(const Comb& comb, std::string_view text, double writing) {
    const Hand hand = ScaledHand(writing);
    // The same limit of 36 stands in CombWidth and CombField; the three have to change together.
    if (comb.pitch < 36) {
      const double baseline = comb.baseRow + hand_.Real(-2, 5);
      const double room = comb.shape.boxCount * comb.pitch;
      // Allows 0.95 of the writing height per letter: 50 boxes at a pitch of 24 make 1200 units,
      // and 1200 / 47.5 leaves room for 25 letters of height 50. Text beyond that is dropped.
      const auto fitting = static_cast<std::size_t>(room / (writing * 0.95));
      WriteText(layers_.ink, text.substr(0, fitting), (comb.left + 8) * scale_, baseline * scale_, hand, hand_);
      return;
    }
    const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(comb.shape.boxCount));
    for (std::size_t i = 0; i < count; ++i) {
      const Glyph* glyph = FindGlyph(text[i]);
      // A character without a glyph or strokes leaves its box empty but still uses it up, so the
      // letters after it keep their places.
      if (glyph == nullptr || glyph->strokes.empty()) continue;
      const double glyphWidth = glyph->width * writing / kCapHeightUnits + writer_.penWidth;
      // With left at 200, a tooth of 4 and a pitch of 50, the third letter is centred at 200 + 2 +
      // 125 = 327.
      const double centre = comb.left + comb.toothWidth / 2 + (static_cast<double>(i) + 0.5) * comb.pitch;
      // A slanted letter leans right at the top, so it starts further left: 6 units for a height
      // of 60 and a slant of 0.3. The last term lets it stray by up to a tenth of the pitch.
      const double x = centre - glyphWidth / 2 - writing * writer_.slant / 3 + hand_.Real(-0.1, 0.1) * comb.pitch;
      double baseline = comb.baseRow + hand_.Real(-3, 6);
      // Rows count downwards, so this drops about one letter in twelve by a further 10 to 24
      // units, onto or through the comb's base line.
      if (hand_.Chance(0.08)) baseline += hand_.Real(10, 24);
      WriteCharacter(layers_.ink, text[i], x * scale_, baseline * scale_, hand, hand_);
    }
  }

  // A labelled comb field at x for `boxes` characters, at most `maxWidth` units
  // wide, on the current row; returns the row just below its base line.
  double CombField(std::string_view label, double x, double boxes, double maxWidth, double pitch, std::string_view text) {
    // y_ is left alone here, which lets two fields share a row; the caller moves it using the
    // returned value.
    Print(label, x, y_ + kLabelCap, kLabelCap, kLabelPen);
    const double writing = pitch < 36 ? hand_.Real(46, 58) : std::clamp(pitch * hand_.Real(0.95, 1.2), 40.0, 72.0);
    // Adding the widest tooth makes up for the tooth that PlaceComb takes off, which would
    // otherwise cost a box.
    const double width = std::min(CombWidth(boxes, pitch) + params_.toothWidth.hi, maxWidth);
    const Comb comb = PlaceComb(x, y_ + kLabelCap + 18, width, pitch, writing);
    if (!hand_.Chance(0.05)) FillComb(comb, text, writing);
    if (params_.closure != BoxClosure::kJoined) return comb.baseRow + comb.shape.lineThickness / scale_;
    const Comb below = JoinBelow(comb);
    // Digits are drawn for the whole row and then cut to the text's length, so an empty text
    // leaves the lower row empty too.
    FillComb(below, Digits(comb.shape.boxCount, hand_).substr(0, text.size()), writing);
    return below.baseRow + below.shape.lineThickness / scale_;
  }

  double FieldPitch() { return Pick(params_.pitch); }

  // One field across the row.
  void FieldRow(std::string_view label, double boxes, std::string_view text) {
    // A row without room is skipped and y_ stays put, so a shorter block further on may still use
    // the space.
    if (!Fits(kRowHeight)) return;
    y_ = CombField(label, kPageMargin, boxes, Right() - kPageMargin, FieldPitch(), text) + kFieldGap;
  }

  // Two fields side by side, the second one ending at the right margin.
  void FieldPair(std::string_view leftLabel, double leftBoxes, std::string_view leftText, std::string_view rightLabel, double rightBoxes,
                 std::string_view rightText) {
    if (!Fits(kRowHeight)) return;
    const double leftPitch = FieldPitch();
    const double rightPitch = FieldPitch();
    const double leftWidth = CombWidth(leftBoxes, leftPitch) + params_.toothWidth.hi;
    const double rightWidth = CombWidth(rightBoxes, rightPitch) + params_.toothWidth.hi;
    const double available = Right() - kPageMargin - 90;
    // One factor shrinks both fields and cannot enlarge them: 1500 units wanted with 1200
    // available give 0.8. The 90 taken off above is the gap between the two.
    const double share = std::min(1.0, available / (leftWidth + rightWidth));
    const double top = y_;
    const double leftBottom = CombField(leftLabel, kPageMargin, leftBoxes, leftWidth * share, leftPitch, leftText);
    y_ = top;
    const double rightX = std::max(Right() - rightWidth * share, Right() - rightWidth);
    const double rightBottom = CombField(rightLabel, rightX, rightBoxes, rightWidth * share, rightPitch, rightText);
    y_ = std::max(leftBottom, rightBottom) + kFieldGap;
  }

  void PersonalSection() {
    SectionHeading("1. PERSONAL DETAILS");
    FieldRow("SURNAME", 20, PickFrom<std::string_view>(kSurnames, hand_));
    FieldRow("FIRST NAMES", 20, PickFrom<std::string_view>(kGivenNames, hand_));
    // Drawn ahead of the call because arguments may be evaluated in any order, and the town also
    // draws from hand_.
    const std::string born = Date(hand_);
    FieldPair("DATE OF BIRTH (DDMMYYYY)", 8, born, "PLACE OF BIRTH", 14, PickFrom<std::string_view>(kTowns, hand_));
  }

  void AddressSection() {
    SectionHeading("2. ADDRESS");
    FieldRow("STREET AND HOUSE NUMBER", 24, PickFrom<std::string_view>(kStreets, hand_));
    const std::string postcode = Digits(5, hand_);
    FieldPair("POSTCODE", 5, postcode, "TOWN", 14, PickFrom<std::string_view>(kTowns, hand_));
    // Appended rather than written as "0" + Digits(...): GCC 12 at -O3 sees a
    // (false) overlapping copy in the inlined operator+.
    std::string telephone = "0";
    telephone += Digits(10, hand_);
    FieldRow("TELEPHONE", 12, telephone);
  }

  void PaymentSection() {
    // Tests for the whole section at once, so the frame is not begun without room for both rows.
    // The 120 covers 20 + 24 + 32 + 40 units of spacing and heading.
    if (!Fits(2 * kRowHeight + 120)) return;
    y_ += 20;
    const double top = y_;
    y_ += 24;
    Print("3. PAYMENT DETAILS", kPageMargin + 10, y_ + 32, 32, 4);
    y_ += 32 + 40;
    FieldRow("ACCOUNT NUMBER", 18, Digits(hand_.Between(12, 18), hand_));
    const std::string sortCode = Digits(6, hand_);
    const std::string amount = Digits(hand_.Between(3, 6), hand_);
    FieldPair("SORT CODE", 6, sortCode, "MONTHLY AMOUNT", 8, amount);
    // Drawn last because the lower edge depends on where the rows ended. The rows leave kFieldGap
    // below them, which puts this edge 46 units under the last one.
    DrawBox(layers_.ink, Px(kPageMargin - 30), Px(top), Px(Right() + 30), Px(y_ - 10), Px(Rule()));
    y_ += 24;
  }

  void AccountTypeRow() {
    if (!Fits(90)) return;
    const double row = y_ + 50;
    double x = Print("ACCOUNT TYPE:", kPageMargin, row, kLabelCap, kLabelPen) + 50;
    const auto chosen = static_cast<std::size_t>(hand_.Between(0, 2));
    for (std::size_t k = 0; k < std::size(kAccountTypes); ++k) {
      const double side = 44;
      DrawBox(layers_.ink, Px(x), Px(row - side + 4), Px(x + side), Px(row + 4), Px(Rule()));
      // The cross is 58 units tall and its baseline lies 6 below the box of 44, so it sticks out
      // at the top and bottom.
      if (k == chosen) WriteCharacter(layers_.ink, 'X', (x - 2) * scale_, (row + 10) * scale_, ScaledHand(58), hand_);
      x = Print(kAccountTypes[k], x + side + 20, row, kLabelCap, kLabelPen) + 90;
    }
    y_ = row + 60;
  }

  void Remarks() {
    if (!Fits(330)) return;
    Print("REMARKS", kPageMargin, y_ + kLabelCap, kLabelCap, kLabelPen);
    y_ += kLabelCap + 20;
    const std::int32_t thickness = Rule();
    std::vector<double> lines;
    for (int k = 0; k < 3; ++k) {
      y_ += 86;
      lines.push_back(y_);
      DrawHorizontalLine(layers_.ink, Px(kPageMargin), Px(Right()), Px(y_), Px(thickness));
    }
    y_ += 50;
    if (hand_.Chance(0.1)) return;
    const std::string_view remark = PickFrom<std::string_view>(kRemarks, hand_);
    const double height = writer_.height * 0.85;
    const Hand hand = ScaledHand(height);
    std::size_t line = 0;
    double x = kPageMargin + hand_.Real(10, 60);
    std::size_t begin = 0;
    while (begin < remark.size() && line < lines.size()) {
      std::size_t end = remark.find(' ', begin);
      if (end == std::string_view::npos) end = remark.size();
      // The space after a word is written with it, so that the x from WriteText already includes
      // the gap.
      const std::string_view word = remark.substr(begin, end - begin + (end < remark.size() ? 1 : 0));
      // An estimate of 0.8 of the height per character: five characters at 42.5 units need 170. On
      // overflow the same word is tried on the next line, and because line grows each time, even a
      // word too wide for any line ends the loop.
      if (x + word.size() * height * 0.8 > Right()) {
        ++line;
        x = kPageMargin + hand_.Real(10, 40);
        continue;
      }
      const double baseline = lines[line] + hand_.Real(-1, 4);
      x = WriteText(layers_.ink, word, x * scale_, baseline * scale_, hand, hand_) / scale_;
      begin = end + 1;
    }
  }

  void Declaration() {
    if (!Fits(180)) return;
    SectionHeading("4. DECLARATION");
    Print("I CONFIRM THAT THE DETAILS GIVEN ABOVE ARE TRUE AND COMPLETE, AND I AGREE", kPageMargin, y_ + 22, 22, 3);
    Print("TO THE TERMS PRINTED ON THE BACK OF THIS FORM.", kPageMargin, y_ + 22 + 40, 22, 3);
    y_ += 22 + 40 + 50;
  }

  void Signature() {
    if (!Fits(200)) return;
    const double top = y_;
    Print("SIGNATURE OF APPLICANT", kPageMargin, y_ + kLabelCap, kLabelCap, kLabelPen);
    const double lineRow = y_ + kLabelCap + 110;
    const double lineEnd = kPageMargin + 880;
    DrawHorizontalLine(layers_.ink, Px(kPageMargin), Px(lineEnd), Px(lineRow), Px(Rule()));
    // Start and length reach at most 120 + 700 = 820 units from the margin, inside the signature
    // line of 880.
    const double start = kPageMargin + hand_.Real(40, 120);
    const double baseline = lineRow + hand_.Real(0, 10);
    const double length = hand_.Real(480, 700);
    const double rise = hand_.Real(60, 90);
    WriteScribble(layers_.ink, start * scale_, baseline * scale_, length * scale_, rise * scale_, ScaledHand(writer_.height), hand_);
    y_ = top;
    const double pitch = FieldPitch();
    const double width = CombWidth(8, pitch) + params_.toothWidth.hi;
    const double bottom = CombField("DATE (DDMMYYYY)", Right() - width, 8, width, pitch, Date(hand_));
    y_ = std::max(bottom, lineRow) + 70;
  }

  void OfficeFrame() {
    if (!Fits(250)) return;
    const double top = y_;
    Print("FOR OFFICE USE ONLY", kPageMargin + 20, y_ + 20 + 22, 22, 3);
    y_ += 20 + 22 + 24;
    // With no text the boxes stay unfilled. The returned row also places the line for CHECKED BY,
    // level with the foot of the comb.
    const double reference = CombField("REFERENCE", kPageMargin + 20, 10, 900, FieldPitch(), "");
    const double checkedRow = reference;
    Print("CHECKED BY", Right() - 700, checkedRow - 4, kLabelCap, kLabelPen);
    DrawHorizontalLine(layers_.ink, Px(Right() - 480), Px(Right() - 30), Px(checkedRow), Px(Rule()));
    y_ = reference + 30;
    DrawBox(layers_.ink, Px(kPageMargin), Px(top), Px(Right()), Px(y_), Px(Rule()));
    y_ += 30;
  }

  void Footer() {
    // Lies in the bottom margin, 70 units below the limit that Fits tests, and does not depend on
    // y_.
    const double baseline = height_ - kPageMargin + 70;
    Print("FORM PL-27  REV 3", kPageMargin, baseline, 18, 2.5);
    const std::string_view page = "PAGE 1 OF 1";
    Print(page, Right() - PrintedWidth(page, 18, 2.5), baseline, 18, 2.5);
  }

  const StyleParameters& params_;
  double scale_;
  Random root_;
  Random layout_;
  Random hand_;
  Random noise_;
  std::vector<CombShape> combs_;
  PageLayers layers_;
  double width_ = 0;
  double height_ = 0;
  double y_ = 0;
  Hand writer_;
};

}  // namespace

GeneratedPage GenerateFormPage(const PageOptions& options) {
  // Tested before the style, so that it holds for both kinds of page; the result is then a default
  // page with nothing drawn.
  if (options.dpi < kMinDpi || options.dpi > kMaxDpi) return {};
  if (IsNegative(options.style)) return GenerateNegativePage(options);
  return FormWriter(options).Write();
}

}  // namespace pelorin::formgen
