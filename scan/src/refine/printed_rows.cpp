#include "printed_rows.h"

#include <algorithm>
#include <vector>

#include "comb_lines.h"
#include "print_evidence.h"

namespace pelorin::scan {
namespace {

// Chosen by measuring on generated pages of print and of combs (bench/scan/box_quality):
// the shares and sizes below flag the print and none of the combs.
// Text: most teeth are stems of wider glyphs, or half of them of uneven heights, on a
// short row (writing along a long comb of small boxes crosses many of its teeth).
constexpr double kGlyphTeeth = 0.55;
constexpr double kUnevenGlyphTeeth = 0.5;
constexpr double kUnevenHeights = 0.12;
constexpr std::size_t kMostTextTeeth = 12;
// A grid: at least half the teeth run on through the rows above and below.
constexpr double kGridTeeth = 0.5;
// Rows the engine took as one: two lines across its teeth make three rows (two rows of
// boxes sharing a line have one), one line is enough when the teeth are taller than
// a character box is.
constexpr std::int32_t kStackedLines = 2;
constexpr double kTallestBoxMm = 15.0;
// Character boxes stand a few millimetres apart.
constexpr double kWidestPitchMm = 12.5;
// A beam under stems.
constexpr double kBeamOverStem = 2.5;
// Rows and columns around a comb's parts that count as its own.
constexpr std::int32_t kSlack = 2;

bool IsPrint(const PrintEvidence& evidence, std::size_t teeth) {
  const bool glyphs = evidence.glyphTeeth > kGlyphTeeth ||
                      (evidence.glyphTeeth >= kUnevenGlyphTeeth && evidence.heightSpread >= kUnevenHeights);
  return (glyphs && teeth <= kMostTextTeeth) || evidence.gridTeeth >= kGridTeeth ||
         evidence.crossingLines >= kStackedLines || (evidence.crossingLines >= 1 && evidence.heightMm > kTallestBoxMm) ||
         evidence.pitchMm > kWidestPitchMm || evidence.lineOverTooth >= kBeamOverStem;
}

// Marks in `zone` the base line of `comb` and the rows its teeth stand in, widened by kSlack.
void MarkRow(const pelorin::Comb& comb, cv::Mat& zone) {
  const ColumnSpan span = SpanOf(comb);
  std::int32_t top = comb.toothHeight;
  for (const pelorin::CombTooth& tooth : comb.teeth) top = std::max(top, tooth.height);
  for (std::int32_t x = span.left - kSlack; x <= span.right + kSlack; ++x) {
    const std::int32_t base = BaseRowAt(comb, x);
    const cv::Rect rect = cv::Rect(x, base - top - kSlack, 1, top + comb.thickness + 2 * kSlack) & cv::Rect(0, 0, zone.cols, zone.rows);
    if (!rect.empty()) zone(rect).setTo(255);
  }
}

}  // namespace

void RestorePrintedRows(const cv::Mat& ink, double dpi, CombRemoval& removal) {
  std::vector<pelorin::Comb> kept;
  std::vector<pelorin::Comb> printed;
  for (pelorin::Comb& comb : removal.combs)
    (IsPrint(EvidenceFor(ink, comb, dpi), comb.teeth.size()) ? printed : kept).push_back(std::move(comb));
  removal.combs = std::move(kept);
  if (printed.empty()) return;
  cv::Mat restore = cv::Mat::zeros(ink.size(), CV_8U);
  for (const pelorin::Comb& comb : printed) MarkRow(comb, restore);
  cv::Mat keep = cv::Mat::zeros(ink.size(), CV_8U);
  for (const pelorin::Comb& comb : removal.combs) MarkRow(comb, keep);
  removal.removed.setTo(0, restore & ~keep);
}

}  // namespace pelorin::scan
