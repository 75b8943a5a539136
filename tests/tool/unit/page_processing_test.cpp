// What CleanPage says when the engine gives up. This test program defines its own
// pelorin::Clean, which the tool's calls reach before the interface library's; it hands
// every page on to the library unless a failure is forced.
#include "cli/page_processing.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>

#include "pelorin/pelorin.hpp"
#include "support/test_images.h"

namespace {

std::optional<pelorin::CleanError::Code> forcedFailure;

}  // namespace

namespace pelorin {

CleanResult Clean(const PageView& page) {
  using CleanFunction = CleanResult (*)(const PageView&);
  static const auto libraryClean =
      reinterpret_cast<CleanFunction>(dlsym(RTLD_NEXT, "_ZN7pelorin5CleanERKNS_8PageViewE"));
  if (forcedFailure) throw CleanError(*forcedFailure, "forced by the test");
  return libraryClean(page);
}

}  // namespace pelorin

namespace pelorin::cli {
namespace {

TEST(CleanPage, AnEngineShortOfMemoryIsReportedAsLackOfMemory) {
  test::TempFolder folder;
  test::SavePng(folder / "form.png", test::CombPage());
  const PageJob job{folder / "form.png", 0, imaging::kFormatPng, std::nullopt};
  ASSERT_TRUE(CleanPage(job).ok());

  forcedFailure = CleanError::Code::kOutOfMemory;
  const PageResult shortOfMemory = CleanPage(job);
  forcedFailure = CleanError::Code::kInvalidPage;
  const PageResult refused = CleanPage(job);
  forcedFailure.reset();

  EXPECT_EQ(shortOfMemory.error.rfind("out of memory: ", 0), 0u) << shortOfMemory.error;
  EXPECT_EQ(refused.error.find("out of memory"), std::string::npos) << refused.error;
  EXPECT_FALSE(refused.ok());
}

}  // namespace
}  // namespace pelorin::cli
