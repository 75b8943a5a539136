#include <gtest/gtest.h>

#include "memory/engine_memory.h"
#include "pelorin.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"
#include "support/comb_pages.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

// The worked example as the caller sees it. The run frame turns the stored rows of a
// bottom-up DIB by half a turn, so WorkImage row r is the picture's scan line r (row 0
// at the top) and WorkImage column x is picture column width - 1 - x.
test::Picture WorkedExamplePicture() {
  WorkImage* work = test::NewWorkImage(test::kExampleWidth, test::kExampleHeight);
  test::DrawWorkedExample(*work);
  test::Picture picture(work->width, work->height);
  for (std::int32_t row = 0; row < work->height; ++row)
    for (std::int32_t x = 0; x < work->width; ++x)
      if (PixelAt(*work, row, x)) picture.set(work->width - 1 - x, row);
  ReleaseWorkImage(work);
  return picture;
}

TEST(RemoveRakeRunTest, WorkedExampleThroughTheExportsKeepsOnlyTheStroke) {
  ClearEngineState();
  RestoreDefaultSettings();
  const test::Picture before = WorkedExamplePicture();
  HGLOBAL dib = test::MakeDib(before);
  EngineContext* context = PL_Init();
  ASSERT_NE(context, nullptr);

  ASSERT_EQ(PL_Run(context, dib, nullptr), PL_OK);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  ASSERT_NE(result, nullptr);
  const test::Picture after = test::PictureFromResultDib(result);
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(dib);
  ClearEngineState();

  long black = 0;
  for (std::int32_t y = 0; y < after.height; ++y) {
    for (std::int32_t x = 0; x < after.width; ++x) {
      if (!after.at(x, y)) continue;
      ++black;
      EXPECT_TRUE(test::InExampleStroke(y, after.width - 1 - x)) << "x " << x << ", y " << y;
    }
  }
  EXPECT_EQ(black, 150);
}

}  // namespace
}  // namespace pelorin
