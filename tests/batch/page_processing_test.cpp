// What CleanPage says when the engine gives up. This test program defines its own
// pelorin::Clean, which the tool's calls reach instead of the interface library's; it
// hands every page on to the library (opened by its path, since the linker drops a
// library none of whose symbols it needs) unless a failure is forced.
#include "batch/page_processing.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "pelorin/pelorin.hpp"
#include "support/test_images.h"

namespace {

std::optional<pelorin::CleanError::Code> forcedFailure;

}  // namespace

namespace pelorin {

CleanResult Clean(const PageView& page) {
  using CleanFunction = CleanResult (*)(const PageView&);
  if (forcedFailure) throw CleanError(*forcedFailure, "forced by the test");
  static void* const library = dlopen(PELORIN_CPP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  static const auto libraryClean =
      reinterpret_cast<CleanFunction>(dlsym(library, "_ZN7pelorin5CleanERKNS_8PageViewE"));
  if (libraryClean == nullptr) throw std::runtime_error(std::string("cannot reach the interface library: ") + dlerror());
  return libraryClean(page);
}

}  // namespace pelorin

namespace pelorin::batch {
namespace {

TEST(CleanPage, AnEngineShortOfMemoryIsReportedAsLackOfMemory) {
  test::TempFolder folder;
  test::SavePng(folder / "form.png", test::CombPage());
  const PageJob job{folder / "form.png", 0, imaging::kFormatPng, std::nullopt, {}};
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
}  // namespace pelorin::batch
