// Makes each allocation of a run fail in turn and checks the status it gives and that
// nothing leaks. A run allocates, in order: the PageBitmap record and its pixels, the
// WorkImage record and the scratch row of the first turn, whatever the pipeline stages
// need, the scratch row of the turn back and, last, the result block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "memory/engine_memory.h"
#include "pelorin.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"
#include "support/test_pages.h"

namespace pelorin {
namespace {

TEST(MemoryFailureTest, EveryAllocationOfARunFailsCleanly) {
  RestoreDefaultSettings();
  HGLOBAL dib = test::MakeDib(test::FormLinePicture(), true);
  ClearEngineState();
  const long liveBlocks = testing::LiveAllocationCount();
  const std::size_t liveHandles = GlobalLiveHandleCount();

  EngineContext* context = PL_Init();
  const long before = testing::AllocationCount();
  ASSERT_EQ(PL_Run(context, dib, nullptr), 0);
  const long total = testing::AllocationCount() - before;
  ASSERT_GE(total, 6);
  HGLOBAL clean = PL_GetRemoveRakeImage(context);
  const std::vector<std::uint8_t> cleanResult = test::BlockBytes(clean);
  PL_DestroyRemoveRakeImage(clean);
  PL_Done(context);
  ClearEngineState();

  for (long failing = 1; failing <= total; ++failing) {
    SCOPED_TRACE(::testing::Message() << "allocation " << failing << " of " << total << " fails");
    context = PL_Init();
    ASSERT_NE(context, nullptr);
    testing::FailAllocationAfter(failing);
    const std::int32_t status = PL_Run(context, dib, nullptr);
    testing::FailAllocationAfter(0);

    if (failing <= 2) {
      EXPECT_EQ(status, 2) << "PageFromDib";
    } else if (failing <= 4 || failing >= total - 1) {
      EXPECT_EQ(status, 1) << "the work image, a turn or the result block";
    } else {
      EXPECT_EQ(status, 0) << "the pipeline goes on with what the stages left";
    }
    HGLOBAL result = PL_GetRemoveRakeImage(context);
    EXPECT_EQ(result != nullptr, status == 0);
    if (result != nullptr) {
      EXPECT_EQ(GlobalSize(result), cleanResult.size());
      PL_DestroyRemoveRakeImage(result);
    }
    PL_Done(context);
    ClearEngineState();
    EXPECT_EQ(testing::LiveAllocationCount(), liveBlocks);
    EXPECT_EQ(GlobalLiveHandleCount(), liveHandles);
  }

  // One allocation past the run is never reached: the run succeeds as before.
  context = PL_Init();
  testing::FailAllocationAfter(total + 1);
  EXPECT_EQ(PL_Run(context, dib, nullptr), 0);
  testing::FailAllocationAfter(0);
  EXPECT_EQ(test::BlockBytes(PL_GetRemoveRakeImage(context)), cleanResult);
  PL_DestroyRemoveRakeImage(PL_GetRemoveRakeImage(context));
  PL_Done(context);
  ClearEngineState();
  GlobalFree(dib);
  RestoreDefaultSettings();
}

}  // namespace
}  // namespace pelorin
