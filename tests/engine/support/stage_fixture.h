// A fixture for tests of single engine stages: pages drawn from rectangles, the
// EngineState and the settings reset around every test, and a check that every
// engine block the test made has been freed again when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"
#include "support/image_compare.h"
#include "support/line_detection_stand_in.h"
#include "support/test_pages.h"

namespace pelorin::test {

// Columns x0..x1 and rows y0..y1, both inclusive.
struct Rect {
  std::int32_t x0, y0, x1, y1;
};

// The erasure tests' line: four cell rows thick in rows 100-103 over whole bytes 10 to
// 39 (columns 80-319). Its upper-edge mark lies in row 99, and every column erased
// covers rows 100 to 104. Traced, it is x0 72, x1 320.
inline constexpr Rect kLine{80, 100, 319, 103};
inline constexpr LineSpec kSegment{72, 99, 320, 99, 4, kLineSolid};

class EngineStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearEngineState();
    RestoreDefaultSettings();
    liveBefore_ = pelorin::testing::LiveAllocationCount();
  }

  void TearDown() override {
    ReleaseWorkImage(page_);
    ReleaseWorkImage(expected_);
    page_ = expected_ = nullptr;
    ClearEngineState();
    RestoreDefaultSettings();
    EXPECT_EQ(pelorin::testing::LiveAllocationCount(), liveBefore_) << "engine blocks leaked";
  }

  // A fresh white page of the given size holding `ink`; it replaces the previous one.
  WorkImage& NewPage(std::int32_t width, std::int32_t height, const std::vector<Rect>& ink = {}) {
    ReleaseWorkImage(page_);
    page_ = NewWorkImage(width, height);
    for (const Rect& r : ink) FillRect(*page_, r.x0, r.y0, r.x1, r.y1);
    return *page_;
  }

  // The pixels in which the page differs from a page holding exactly `after`.
  std::string DifferencesFrom(const std::vector<Rect>& after) {
    ReleaseWorkImage(expected_);
    expected_ = NewWorkImage(page_->width, page_->height);
    for (const Rect& r : after) FillRect(*expected_, r.x0, r.y0, r.x1, r.y1);
    return PixelDifferences(*page_, *expected_);
  }

  WorkImage* page_ = nullptr;
  WorkImage* expected_ = nullptr;
  long liveBefore_ = 0;
};

}  // namespace pelorin::test
