// What CleanPage says when the engine gives up. This test program defines its own
// PL_Run, which the tool's calls reach before the engine library's; it hands every
// run on to the library unless a status is forced.
#include "cli/page_processing.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "pelorin.h"
#include "support/test_images.h"

namespace {

std::int32_t forcedStatus = PL_OK;

}  // namespace

extern "C" int32_t PL_Run(EngineContext* context, HGLOBAL dib, void* reserved) {
  using RunFunction = int32_t (*)(EngineContext*, HGLOBAL, void*);
  static const auto libraryRun = reinterpret_cast<RunFunction>(dlsym(RTLD_NEXT, "PL_Run"));
  return forcedStatus != PL_OK ? forcedStatus : libraryRun(context, dib, reserved);
}

namespace pelorin::cli {
namespace {

// The tool hands the engine a page in the one layout it reads, so a refusal, like
// status 1, can only mean that memory ran short; the message must say so.
TEST(CleanPage, AnEngineShortOfMemoryIsReportedAsLackOfMemory) {
  test::TempFolder folder;
  test::SavePng(folder / "form.png", test::CombPage());
  const PageJob job{folder / "form.png", 0, FileFormat::Png, std::nullopt};
  ASSERT_TRUE(CleanPage(job).ok());
  for (const std::int32_t status : {PL_REFUSED, PL_OUT_OF_MEMORY}) {
    SCOPED_TRACE(status);
    forcedStatus = status;
    const PageResult result = CleanPage(job);
    forcedStatus = PL_OK;
    EXPECT_EQ(result.error.rfind("out of memory: ", 0), 0u) << result.error;
  }
}

}  // namespace
}  // namespace pelorin::cli
