/*
 * Runs the pipeline on small blank images and checks what happens to two pieces of process-wide
 * state, the settings and the engine state. PlantState fills the engine state by hand, and the
 * tests that use it compare live allocation counts before and after to show which blocks a reset
 * or a run releases.
 */
#include "pipeline/run_pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

// Both states are put back on each side of a test, so it neither inherits leftovers nor passes its
// own on.
class RunPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreDefaultSettings();
    ClearEngineState();
  }
  void TearDown() override {
    ClearEngineState();
    RestoreDefaultSettings();
  }
};

TEST_F(RunPipelineTest, OverriddenSettingsReadBackAsBeforeAndEraseSettingsReadZero) {
  struct Case {
    const char* name;
    std::int32_t tallestRun;
    std::int32_t joinGap;
  };
  for (const Case c : {Case{"defaults", 6, 20}, Case{"set before the run", 9, 33}, Case{"at the override", 15, 5}}) {
    SCOPED_TRACE(c.name);
    RestoreDefaultSettings();
    ASSERT_EQ(SetSetting(kSettingTallestRunRows, 4, c.tallestRun), 0);
    ASSERT_EQ(SetSetting(kSettingJoinGapCells, 4, c.joinGap), 0);
    // Starting from 5 and 7 makes the zeros expected below a result of the run and not of a
    // default.
    ASSERT_EQ(SetSetting(kSettingErase8224, 4, 5), 0);
    ASSERT_EQ(SetSetting(kSettingErase8256, 4, 7), 0);
    WorkImage* image = test::NewWorkImage(64, 16);
    EXPECT_EQ(RunPipeline(*image), 0);
    EXPECT_EQ(SettingValue(kSettingTallestRunRows), c.tallestRun);
    EXPECT_EQ(SettingValue(kSettingJoinGapCells), c.joinGap);
    EXPECT_EQ(SettingValue(kSettingErase8224), 0);
    EXPECT_EQ(SettingValue(kSettingErase8256), 0);
    ReleaseWorkImage(image);
  }
}

// The state a previous run could have left: two lines, the first merged from two
// parts, both maps, and one rake with three teeth (two blocks).
void PlantState() {
  EngineState& state = TheEngineState();
  auto* merged = EngineNew<LineRecord>();
  merged->kind = kLineMerged;
  // Parts hang on their own next chain, apart from the chain of lines, so a release has to walk
  // both to free these four records.
  merged->parts = EngineNew<LineRecord>();
  merged->parts->next = EngineNew<LineRecord>();
  merged->next = EngineNew<LineRecord>();
  state.lines = merged;
  state.changeMap = test::NewWorkImage(8, 2);
  state.onsetMap = test::NewWorkImage(8, 2);
  auto* rake = EngineNew<RakeRecord>();
  rake->teeth = EngineNewArray<ToothSpan>(3);
  rake->toothCount = 3;
  // The rake only refers to the line. ResetEngineState frees the line and keeps the rake, so this
  // pointer must not be followed after a reset.
  rake->line = merged;
  state.rakes = rake;
}

TEST_F(RunPipelineTest, ResetReleasesLinesAndMapsButNotRakes) {
  const long start = testing::LiveAllocationCount();
  PlantState();
  RakeRecord* rakes = TheEngineState().rakes;
  EXPECT_EQ(ResetEngineState(), 0);
  EXPECT_EQ(TheEngineState().lines, nullptr);
  EXPECT_EQ(TheEngineState().changeMap, nullptr);
  EXPECT_EQ(TheEngineState().onsetMap, nullptr);
  EXPECT_EQ(TheEngineState().rakes, rakes);
  // The two blocks still live are the rake record and its tooth array.
  EXPECT_EQ(testing::LiveAllocationCount(), start + 2);
  EXPECT_EQ(SettingValue(kSettingErase8224), 1) << "the reset leaves the settings alone";
}

TEST_F(RunPipelineTest, ARunReplacesWhatThePreviousRunLeft) {
  const long start = testing::LiveAllocationCount();
  PlantState();
  WorkImage* blank = test::NewWorkImage(64, 16);
  EXPECT_EQ(RunPipeline(*blank), 0);
  EXPECT_EQ(TheEngineState().lines, nullptr) << "a blank page has no lines";
  EXPECT_EQ(TheEngineState().rakes, nullptr);
  EXPECT_EQ(test::CountBlack(*blank), 0);
  // The count can match only after the page is released and the state the run itself left is
  // cleared.
  ReleaseWorkImage(blank);
  ClearEngineState();
  EXPECT_EQ(testing::LiveAllocationCount(), start);
}

}  // namespace
}  // namespace pelorin
