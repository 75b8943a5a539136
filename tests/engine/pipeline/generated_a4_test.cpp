// Whole generated A4 pages at 300 dpi through the exported interface: every run
// succeeds, erases most of the comb pixels and keeps most of the other ink, and
// leaves no engine block and no global handle behind. The sanitizer build runs
// the same pages, so a read or write outside the page fails here too.
#include <gtest/gtest.h>

#include <optional>

#include "formgen/dib_handoff.h"
#include "formgen/form_page.h"
#include "memory/engine_memory.h"
#include "pelorin.h"
#include "pipeline/engine_state.h"

namespace pelorin {
namespace {

// Black pixels of `mask` that are still black in `page`.
std::int64_t StillBlack(const formgen::BitPage& page, const formgen::BitPage& mask) {
  formgen::BitPage gone = mask;
  gone.Subtract(page);
  return mask.CountBlack() - gone.CountBlack();
}

TEST(GeneratedA4Pages, RunCleanlyAndLeaveNothingBehind) {
  ClearEngineState();
  const long liveBlocks = testing::LiveAllocationCount();
  const std::size_t liveHandles = GlobalLiveHandleCount();

  for (formgen::PageStyle style : {formgen::PageStyle::kClean, formgen::PageStyle::kSkewed, formgen::PageStyle::kNoisy}) {
    SCOPED_TRACE(formgen::StyleName(style));
    formgen::PageOptions options;
    options.style = style;
    options.seed = 41;
    const formgen::GeneratedPage generated = formgen::GenerateFormPage(options);
    HGLOBAL dib = formgen::MakePackedDib(generated.page, options.dpi);
    ASSERT_NE(dib, nullptr);

    EngineContext* context = PL_Init();
    ASSERT_EQ(PL_Run(context, dib, nullptr), 0);
    HGLOBAL result = PL_GetRemoveRakeImage(context);
    const std::optional<formgen::BitPage> cleaned = formgen::PageFromPackedDib(result);
    ASSERT_TRUE(cleaned.has_value());
    ASSERT_EQ(cleaned->width(), generated.page.width());
    ASSERT_EQ(cleaned->height(), generated.page.height());

    const double rakeLeft = static_cast<double>(StillBlack(*cleaned, generated.rakeMask)) /
                            static_cast<double>(generated.rakeMask.CountBlack());
    const double inkKept = static_cast<double>(StillBlack(*cleaned, generated.inkMask)) /
                           static_cast<double>(generated.inkMask.CountBlack());
    EXPECT_LT(rakeLeft, 0.2);
    EXPECT_GT(inkKept, 0.95);

    EXPECT_EQ(PL_DestroyRemoveRakeImage(result), nullptr);
    PL_Done(context);
    GlobalFree(dib);
  }

  ClearEngineState();
  EXPECT_EQ(testing::LiveAllocationCount(), liveBlocks);
  EXPECT_EQ(GlobalLiveHandleCount(), liveHandles);
}

}  // namespace
}  // namespace pelorin
