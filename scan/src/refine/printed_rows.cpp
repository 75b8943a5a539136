#include "printed_rows.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "comb_lines.h"
#include "print_evidence.h"

namespace pelorin::scan {
namespace {

// Chosen by measuring on generated pages of print and of combs (bench/scan/box_quality):
// the shares and sizes below flag the print and leave what is removed of the combs.
// Text, on a line no lid closes (writing in closed boxes is no taller than their
// sides): nearly all teeth are stems of wider glyphs; or most of them, or half of them
// of uneven heights, on a short row (writing along a long comb of small boxes crosses
// many of its teeth).
constexpr double kAllGlyphTeeth = 0.9;
constexpr double kGlyphTeeth = 0.55;
constexpr double kUnevenGlyphTeeth = 0.5;
constexpr double kUnevenHeights = 0.12;
constexpr std::size_t kMostTextTeeth = 12;
// Or half the teeth stems of wider glyphs on a row of a word's length, with the other
// letters standing between them.
constexpr double kWordGlyphTeeth = 0.5;
constexpr std::size_t kMostWordTeeth = 6;
constexpr double kLettersBetween = 0.4;
// Or a word's length of teeth at the start of a long line: a label on a line to
// write on.
constexpr double kLineToWriteOn = 4.0;
// A grid: at least half the teeth run on through the rows above and below.
constexpr double kGridTeeth = 0.5;
// Rows the engine took as one: two lines across its teeth make three rows (two rows of
// boxes sharing a line have one), one line is enough when the teeth are taller than
// a character box is.
constexpr std::int32_t kStackedLines = 2;
constexpr double kTallestBoxMm = 15.0;
// Character boxes stand a few millimetres apart: cells wider than this, as tall as a
// table's row, are a table's (a comb whose teeth the engine found only every other
// box can have such a pitch, but not such teeth).
constexpr double kWidestPitchMm = 12.5;
constexpr double kTableRowMm = 5.0;
// The engine is tuned for 300 dpi, where it takes teeth of 11 rows or more: shorter
// ones on a finer page (by half a row at least) are strokes it would not take for
// teeth at its own resolution.
constexpr double kShortestToothMm = 10.5 * 25.4 / 300;
// A staff: most teeth crossed by lines, and no lid over them (two rows of boxes that
// the engine took as one are crossed by the line they share).
constexpr double kCrossedTeeth = 0.5;
// A beam under stems.
constexpr double kBeamOverStem = 2.5;
// Rows and columns around a comb's parts that count as its own: the engine erases a
// line's runs up to twice its measured thickness, and a tooth to a row or two past
// the height it reports.
constexpr std::int32_t kRowMargin = 2;

bool IsText(const PrintEvidence& evidence, std::size_t teeth) {
  if (evidence.lidded) return false;
  const bool glyphs = evidence.glyphTeeth > kGlyphTeeth ||
                      (evidence.glyphTeeth >= kUnevenGlyphTeeth && evidence.heightSpread >= kUnevenHeights);
  const bool word = evidence.glyphTeeth >= kWordGlyphTeeth && evidence.lowInk >= kLettersBetween && teeth <= kMostWordTeeth;
  const bool label = teeth <= kMostWordTeeth && evidence.lineRunsOn >= kLineToWriteOn;
  return evidence.glyphTeeth >= kAllGlyphTeeth || (glyphs && teeth <= kMostTextTeeth) || word || label;
}

bool IsPrint(const PrintEvidence& evidence, std::size_t teeth) {
  return IsText(evidence, teeth) || evidence.gridTeeth >= kGridTeeth ||
         (evidence.crossedTeeth >= kCrossedTeeth && !evidence.lidded) ||
         evidence.crossingLines >= kStackedLines || (evidence.crossingLines >= 1 && evidence.heightMm > kTallestBoxMm) ||
         (evidence.pitchMm > kWidestPitchMm && evidence.heightMm > kTableRowMm) || evidence.heightMm < kShortestToothMm ||
         evidence.lineOverTooth >= kBeamOverStem;
}

std::int32_t TallestTooth(const pelorin::Comb& comb) {
  std::int32_t top = comb.toothHeight;
  for (const pelorin::CombTooth& tooth : comb.teeth) top = std::max(top, tooth.height);
  return top;
}

// Whether `comb` stands on the line that the teeth of `below` reach, over most of its
// span: on the lid of a row of boxes.
bool StandsOn(const pelorin::Comb& comb, const pelorin::Comb& below) {
  const ColumnSpan span = SpanOf(comb);
  const ColumnSpan under = SpanOf(below);
  const std::int32_t overlap = std::min(span.right, under.right) - std::max(span.left, under.left) + 1;
  if (2 * overlap < span.width()) return false;
  const std::int32_t middle = (std::max(span.left, under.left) + std::min(span.right, under.right)) / 2;
  const std::int32_t lid = BaseRowAt(below, middle) - TallestTooth(below);
  return std::abs(BaseRowAt(comb, middle) - lid) <= comb.thickness + below.thickness + kRowMargin;
}

// Marks in `zone` the base line of `comb` and the rows its teeth stand in, with the
// margins the engine's erasure may reach.
void MarkRow(const pelorin::Comb& comb, cv::Mat& zone) {
  const ColumnSpan span = SpanOf(comb);
  const std::int32_t top = TallestTooth(comb);
  for (std::int32_t x = span.left - kRowMargin; x <= span.right + kRowMargin; ++x) {
    const std::int32_t base = BaseRowAt(comb, x);
    const std::int32_t first = base - top - 2 * kRowMargin;
    const std::int32_t last = base + 2 * comb.thickness + kRowMargin;
    const cv::Rect rect = cv::Rect(x, first, 1, last - first + 1) & cv::Rect(0, 0, zone.cols, zone.rows);
    if (!rect.empty()) zone(rect).setTo(255);
  }
}

}  // namespace

void RestorePrintedRows(const cv::Mat& ink, double dpi, CombRemoval& removal) {
  std::vector<bool> print(removal.combs.size());
  for (std::size_t i = 0; i < removal.combs.size(); ++i) {
    const pelorin::Comb& comb = removal.combs[i];
    const PrintEvidence evidence = EvidenceFor(ink, comb, dpi);
    print[i] = IsPrint(evidence, comb.teeth.size());
    // What stands on the lid of a row of boxes without a lid of its own (as the upper
    // of two rows sharing a line has) is a label printed on top of the boxes.
    for (std::size_t j = 0; j < removal.combs.size() && !print[i] && !evidence.lidded; ++j)
      print[i] = j != i && StandsOn(comb, removal.combs[j]);
  }
  std::vector<pelorin::Comb> kept;
  std::vector<pelorin::Comb> printed;
  for (std::size_t i = 0; i < removal.combs.size(); ++i)
    (print[i] ? printed : kept).push_back(std::move(removal.combs[i]));
  removal.combs = std::move(kept);
  if (printed.empty()) return;
  cv::Mat restore = cv::Mat::zeros(ink.size(), CV_8U);
  for (const pelorin::Comb& comb : printed) MarkRow(comb, restore);
  cv::Mat keep = cv::Mat::zeros(ink.size(), CV_8U);
  for (const pelorin::Comb& comb : removal.combs) MarkRow(comb, keep);
  removal.removed.setTo(0, restore & ~keep);
}

}  // namespace pelorin::scan
