// On a colour page, pen strokes crossing a comb printed in another colour keep the
// pixels the engine took at the crossings; a comb in the pen's own colour is left to
// the engine alone.
#include <gtest/gtest.h>

#include "formgen/comb.h"
#include "scan/clean_scan.h"
#include "scan_fixtures.h"

namespace pelorin::scan {
namespace {

using testing::ScoreOf;

// A comb of ten boxes with a vertical pen stroke five pixels wide down through the base
// line of each box, at 300 dpi.
formgen::GeneratedPage StrokesThroughAComb() {
  formgen::PageLayers layers = formgen::NewLayers(600, 200);
  formgen::CombShape comb;
  comb.left = 40;
  comb.baseRow = 120;
  comb.boxCount = 10;
  comb.pitch = 50;
  comb.toothHeight = 24;
  comb.toothWidth = 3;
  comb.lineThickness = 3;
  formgen::DrawComb(layers.rake, comb);
  for (int box = 0; box < comb.boxCount; ++box) {
    const int x = comb.left + comb.pitch * box + 22;
    layers.ink.FillRect(x, 95, x + 4, 150);
  }
  return formgen::ComposePage(layers);
}

formgen::ScanLook BluePenLook(formgen::PrintColour print, std::array<std::uint8_t, 3> printBgr) {
  formgen::ScanLook look;
  look.dpi = 300;
  look.grey = false;
  look.blur = 0.7;
  look.shading = 0.0;
  look.noise = 3.0;
  look.paper[0] = look.paper[1] = look.paper[2] = 245;
  look.ink[0] = 170, look.ink[1] = 70, look.ink[2] = 30;
  look.printColour = print;
  for (int k = 0; k < 3; ++k) look.print[k] = printBgr[static_cast<std::size_t>(k)];
  return look;
}

struct Cleaned {
  testing::Score colour;  // the default: the writing's colour restored
  testing::Score exact;   // the engine's removal as it is
};

Cleaned CleanBothWays(const formgen::ScanLook& look) {
  const formgen::ScannedPage scanned = formgen::ScanFormPage(StrokesThroughAComb(), look, 1);
  ScanSettings exact;
  exact.exact = true;
  const CleanedScan byColour = CleanScan(scanned.image);
  const CleanedScan asEngine = CleanScan(scanned.image, exact);
  EXPECT_TRUE(byColour.ok() && asEngine.ok()) << byColour.error << asEngine.error;
  return {ScoreOf(byColour.cleaned, scanned.rakeMask, scanned.inkMask),
          ScoreOf(asEngine.cleaned, scanned.rakeMask, scanned.inkMask)};
}

TEST(ColourRestore, ABlueStrokeThroughARedCombKeepsItsCrossing) {
  const Cleaned cleaned = CleanBothWays(BluePenLook(formgen::PrintColour::kRed, {50, 50, 210}));
  EXPECT_LT(cleaned.exact.inkKept, 0.99);  // the engine takes the crossings
  EXPECT_GE(cleaned.colour.inkKept, 0.995);
  EXPECT_GE(cleaned.colour.combRemoved, cleaned.exact.combRemoved - 0.01);
}

TEST(ColourRestore, ACombInThePensOwnColourIsLeftToTheEngine) {
  const Cleaned cleaned = CleanBothWays(BluePenLook(formgen::PrintColour::kInk, {0, 0, 0}));
  // Colour restores nothing here; stroke repair (refine/stroke_repair.h) may still mend
  // the crossings, never the comb.
  EXPECT_GE(cleaned.colour.inkKept, cleaned.exact.inkKept);
  EXPECT_DOUBLE_EQ(cleaned.colour.combRemoved, cleaned.exact.combRemoved);
}

}  // namespace
}  // namespace pelorin::scan
