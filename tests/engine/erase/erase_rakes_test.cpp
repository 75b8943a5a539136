/*
 * Checks the erasure of detected combs, both through the whole sequence of detection, filtering
 * and erasure and by erasing single line records directly. Each test draws a page, builds the
 * transition maps from it, installs line records by hand in place of line detection, and then
 * lists the rectangles that must still be black. The maps describe the page as it was when they
 * were built, so they have to follow the last drawing step.
 */
#include "erase/erase_rakes.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"
#include "rakes/detect_rakes.h"
#include "support/comb_pages.h"
#include "support/image_compare.h"
#include "support/line_detection_stand_in.h"
#include "support/stage_fixture.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

using test::Rect;

class EraseRakesTest : public test::EngineStageTest {
 protected:
  WorkImage& Page(const std::vector<Rect>& before, std::int32_t width = 400, std::int32_t height = 200) {
    test::InstallTransitionMaps(NewPage(width, height, before));
    return *page_;
  }

  // Rake detection, both filters and erasure over `lines`, as a run does them.
  void DetectAndErase(const std::vector<test::LineSpec>& lines) {
    DetectRakes(*page_, test::InstallLines(lines));
    DropFilledRakes(*page_);
    DropWeakRakes();
    EraseRakes(*page_);
  }
};

using test::kLine;
using test::kSegment;

TEST_F(EraseRakesTest, WorkedExampleLeavesOnlyTheStroke) {
  // The worked example has a page size of its own, so the fixture's page is released before its
  // pointer is replaced.
  ReleaseWorkImage(page_);
  page_ = test::NewWorkImage(test::kExampleWidth, test::kExampleHeight);
  test::DrawWorkedExample(*page_);
  test::InstallTransitionMaps(*page_);
  DetectAndErase({test::kExampleLine});

  // The stroke covers 3 columns by 50 rows, hence 150 pixels.
  EXPECT_EQ(test::CountBlack(*page_), 150);
  EXPECT_EQ(DifferencesFrom({{200, 50, 202, 99}}), "");
}

TEST_F(EraseRakesTest, LineOfASwitchedOffKindStaysButItsTeethGo) {
  ReleaseWorkImage(page_);
  page_ = test::NewWorkImage(test::kExampleWidth, test::kExampleHeight);
  test::DrawWorkedExample(*page_);
  test::InstallTransitionMaps(*page_);
  SetSetting(kSettingKindSolid, 4, 0);
  DetectAndErase({test::kExampleLine});

  // The line keeps its full length in rows 80 to 82, while the teeth that stood on it are gone.
  EXPECT_EQ(DifferencesFrom({{20, 80, 380, 82}, {200, 50, 202, 99}}), "");
}

TEST_F(EraseRakesTest, TeethNinePixelsApartLoseEveryOtherTooth) {
  // Pitch 18 from a tooth and the one two further on matches every other tooth, so
  // only those are erased; the others keep their feet carried into the line's rows
  // but its last.
  Page({{20, 80, 160, 82}});
  test::DrawTeeth(*page_, 30, 9, 13, 2, 60, 79);
  // Page() built the maps before the teeth existed, so they are built again here.
  test::InstallTransitionMaps(*page_);
  DetectAndErase({{16, 79, 160, 79, 3, kLineSolid}});

  ASSERT_NE(TheEngineState().rakes, nullptr);
  EXPECT_EQ(TheEngineState().rakes->pitch, 18);
  std::vector<Rect> kept;
  // The thirteen teeth start at 30, 39 and so on up to 138. Those at 30, 48 and every 18 further
  // are erased, which leaves the six at 39, 57, 75, 93, 111 and 129. They reach row 81, one short
  // of the line's last row, 82.
  for (std::int32_t x = 39; x < 140; x += 18) kept.push_back({x, 60, x + 1, 81});
  EXPECT_EQ(DifferencesFrom(kept), "");
}

struct KindCase {
  const char* name;
  std::int32_t kind;
  std::int32_t partKind;      // 0: the line has no parts
  std::int32_t switchedOff;   // setting code turned off, 0: none
  bool erased;
};

// A merged line answers to its own switch alone: with switch 16 on it is erased even if the kind
// of its part is switched off. In turn, switch 16 does not hold back a plain line of kind 1.
TEST_F(EraseRakesTest, KindSwitchesGateTheLineButNotItsParts) {
  const KindCase cases[] = {
      {"kind 1, all switches on", kLineSolid, 0, 0, true},
      {"kind 1, switch 1 off", kLineSolid, 0, kSettingKindSolid, false},
      {"kind 1, switch 16 off", kLineSolid, 0, kSettingKindMerged, true},
      {"kind 2, all switches on", kLineBroken, 0, 0, true},
      {"kind 2, switch 2 off", kLineBroken, 0, kSettingKindBroken, false},
      {"kind 8, all switches on", kLineShortAnchored, 0, 0, true},
      {"kind 8, switch 8 off", kLineShortAnchored, 0, kSettingKindShortAnchored, false},
      {"kind 16, all switches on", kLineMerged, kLineSolid, 0, true},
      {"kind 16, switch 16 off", kLineMerged, kLineSolid, kSettingKindMerged, false},
      {"kind 16 with a kind-8 part, switch 8 off", kLineMerged, kLineShortAnchored, kSettingKindShortAnchored, true},
  };
  for (const KindCase& c : cases) {
    // Settings outlast a single case, so without this a switch turned off earlier would still be
    // off in the next one.
    RestoreDefaultSettings();
    if (c.switchedOff != 0) SetSetting(c.switchedOff, 4, 0);
    Page({kLine});
    test::LineSpec shape = kSegment;
    shape.kind = c.kind;
    LineRecord* line = test::InstallLines({shape});
    if (c.partKind != 0) {
      // The part takes over the geometry of the whole line, so in these cases only the kinds can
      // make a difference.
      shape.kind = c.partKind;
      line->parts = test::NewLine(shape);
    }
    // Called without rake detection, so that the result depends on the line's kind and the
    // switches, not on teeth.
    EraseRakeLine(*page_, *line);
    EXPECT_EQ(DifferencesFrom(c.erased ? std::vector<Rect>{} : std::vector<Rect>{kLine}), "") << c.name;
  }
}

TEST_F(EraseRakesTest, MergedLineIsErasedPartByPartWithTheirOwnGeometry) {
  // Parts over cells 10-19 and 26-39 of one merged line over 10-39: bytes 21 to 24
  // lie outside every part's columns f - 1 to e and keep their pixels.
  Page({kLine});
  LineRecord* line = test::InstallLines({{72, 99, 320, 99, 4, kLineMerged}});
  line->parts = test::NewLine({72, 99, 160, 99, 4, kLineSolid});
  line->parts->next = test::NewLine({200, 99, 320, 99, 4, kLineSolid});
  EraseRakeLine(*page_, *line);
  // Bytes 21 to 24 are pixels 21 * 8 = 168 to 24 * 8 + 7 = 199. Had the merged line's own span
  // been used, they would be gone too.
  EXPECT_EQ(DifferencesFrom({{168, 100, 199, 103}}), "");
}

TEST_F(EraseRakesTest, NoRakesLeaveThePageAsItWas) {
  Page({kLine, {201, 60, 201, 140}});
  test::InstallLines({kSegment});
  // Detection was not run, so there are lines but no rakes, and lines alone must not cause any
  // erasure.
  EraseRakes(*page_);
  EXPECT_EQ(DifferencesFrom({kLine, {201, 60, 201, 140}}), "");
}

}  // namespace
}  // namespace pelorin
