// The tool without inputs: the bundled sample form.
#include <gtest/gtest.h>

#include "support/run_tool.h"
#include "support/test_images.h"

namespace pelorin::test {
namespace {

// Runs the program with no arguments in an empty folder and checks the two pictures it leaves
// there against the bundled form. The count of removed pixels is worked out again from the
// pictures and must match the number in the printed summary. A second run in the same folder must
// then fail, because the outputs of the first are in its way.
TEST(Sample, IsCleanedIntoTheCurrentFolderAndSaysWhere) {
  TempFolder folder;
  const ToolRun run = RunPelorin({}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string cleanedPath = folder / "sample-form-clean.png";
  const std::string overlayPath = folder / "sample-form-diff.png";
  EXPECT_NE(run.out.find("-> " + cleanedPath + ", " + overlayPath), std::string::npos) << run.out;
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"sample-form-clean.png", "sample-form-diff.png"}));

  const imaging::CxImage sample = Load(PELORIN_SAMPLE_FORM);
  const imaging::CxImage cleaned = Load(cleanedPath);
  const imaging::CxImage overlay = Load(overlayPath);
  ASSERT_EQ(cleaned.GetBpp(), 1);
  EXPECT_EQ(cleaned.GetWidth(), sample.GetWidth());
  EXPECT_EQ(cleaned.GetHeight(), sample.GetHeight());
  EXPECT_EQ(overlay.GetBpp(), 24);
  EXPECT_EQ(overlay.GetWidth(), sample.GetWidth());

  // Only ink that turned to paper counts. The product of the two tests is a bool, so each pixel
  // adds 0 or 1.
  std::int64_t removed = 0;
  for (std::int32_t y = 0; y < sample.GetRaster().height; ++y)
    for (std::int32_t x = 0; x < sample.GetRaster().width; ++x)
      removed += IsInk(sample.GetRaster(), x, y) && !IsInk(cleaned.GetRaster(), x, y);
  EXPECT_GT(removed, 10000);
  EXPECT_NE(run.out.find(", " + std::to_string(removed) + " pixels removed ->"), std::string::npos) << run.out;

  const ToolRun again = RunPelorin({}, folder.path());
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("use --force"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace pelorin::test
