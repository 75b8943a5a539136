// Inputs and outputs the tool must refuse at once (files that are not regular files,
// output folders that cannot be made) and inputs it reads beyond rasters (metafiles).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "support/run_tool.h"
#include "support/test_images.h"

namespace pelorin::test {
namespace {

// A FIFO without a writer would block a reader for ever, and /dev/zero never ends:
// each is refused before it is read, and the rest of the batch goes on.
TEST(HostileInput, FilesThatAreNotRegularFilesAreRefusedAtOnce) {
  TempFolder folder;
  SavePng(folder / "form.png", CombPage());
  ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.png");
  const struct {
    std::string input;
    const char* message;
  } cases[] = {
      {"fifo.png", "it is not a regular file but a FIFO"},
      {"/dev/zero", "it is not a regular file but a character device"},
      {"/dev/null", "it is not a regular file but a character device"},
      {"folder.png", "it is a folder, not an image file"},
  };
  std::vector<std::string> arguments{"-d", "out"};
  for (const auto& c : cases) arguments.push_back(c.input);
  arguments.push_back("form.png");
  const ToolRun run = RunPelorin(arguments, folder.path());
  EXPECT_EQ(run.status, 1);
  for (const auto& c : cases)
    EXPECT_NE(run.err.find("pelorin: " + c.input + ": " + c.message + "\n"), std::string::npos) << run.err;
  EXPECT_EQ(TempFolder::ListOf(folder.path() / "out"), std::vector<std::string>{"form-clean.png"});
}

// A name is bytes: each is read and written under its own bytes, reported losslessly in
// JSON and printed with its control characters and stray bytes escaped, and one that
// fails fails alone.
TEST(HostileInput, NamesThatAreNotPlainTextAreCleanedReportedAndShownWhole) {
  TempFolder folder;
  const struct {
    std::string stem;
    std::string shown;
    std::string inJson;
  } cases[] = {
      {"bad\xff\xfe", R"(bad\xff\xfe)", R"(bad\udcff\udcfe)"},
      {"esc\x1b[2J", R"(esc\x1b[2J)", R"(esc\u001b[2J)"},
      {"new\nline", R"(new\x0aline)", R"(new\nline)"},
      {"c1\xc2\x9b", R"(c1\xc2\x9b)", "c1\xc2\x9b"},
      {"missing\xff", R"(missing\xff)", R"(missing\udcff)"},
  };
  std::vector<std::string> arguments{"-d", "out", "--report", "-"};
  for (const auto& c : cases) {
    if (!c.stem.starts_with("missing")) SavePng(folder / (c.stem + ".png"), CombPage());
    arguments.push_back(c.stem + ".png");
  }
  const ToolRun run = RunPelorin(arguments, folder.path());
  EXPECT_EQ(run.status, 1) << run.err;

  std::istringstream lines(run.out);
  std::string line;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(std::getline(lines, line)) << run.out;
    EXPECT_TRUE(line.starts_with(R"({"version":1,"file":")" + c.inJson + R"(.png",)")) << line;
    if (c.stem.starts_with("missing")) {
      EXPECT_NE(run.err.find("pelorin: " + c.shown + ".png: cannot open it"), std::string::npos) << run.err;
    } else {
      EXPECT_TRUE(std::filesystem::exists(folder / ("out/" + c.stem + "-clean.png")));
      EXPECT_NE(run.err.find(c.shown + ".png: 1 page, "), std::string::npos) << run.err;
    }
  }
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "raw ESC on the terminal";
  EXPECT_EQ(run.err.find("\xc2\x9b"), std::string::npos) << "raw C1 CSI on the terminal";
  EXPECT_NE(run.err.find("pelorin: 5 files, 4 pages"), std::string::npos) << run.err;
}

TEST(HostileInput, NoOutputFolderIsMadeWhenAnotherCannotBe) {
  TempFolder folder;
  SavePng(folder / "in.png", CombPage());
  WriteText(folder / "afile", "not a folder");
  const ToolRun run = RunPelorin({"-d", "ok1", "--diff", "afile/", "in.png"}, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("afile is not a folder"), std::string::npos) << run.err;
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"afile", "in.png"}));
}

// The cleaned page of a metafile has the picture's physical size at the resolution
// asked for: twice the dots per inch, twice the pixels, across and down separately.
TEST(HostileInput, MetafilesAreRenderedAtTheResolutionOfDpi) {
  for (const char* name : {"wmf/drawing.wmf", "emf/drawing.emf"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string input = (std::filesystem::path(PELORIN_TEST_FORMATS) / name).string();
    const ToolRun low = RunPelorin({"-q", "--dpi", "100", "-o", "low.png", input}, folder.path());
    ASSERT_EQ(low.status, 0) << low.err;
    const ToolRun mixed = RunPelorin({"-q", "--dpi", "200x100", "-o", "mixed.png", input}, folder.path());
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    const ToolRun standard = RunPelorin({"-q", "-o", "standard.png", input}, folder.path());
    ASSERT_EQ(standard.status, 0) << standard.err;

    const imaging::CxImage atLow = Load(folder / "low.png");
    const imaging::CxImage atMixed = Load(folder / "mixed.png");
    const imaging::CxImage atStandard = Load(folder / "standard.png");
    EXPECT_EQ(atLow.GetBpp(), 1);
    EXPECT_GT(atLow.GetWidth(), 10u);
    EXPECT_NEAR(atMixed.GetWidth(), 2.0 * atLow.GetWidth(), 2.0);
    EXPECT_EQ(atMixed.GetHeight(), atLow.GetHeight());
    EXPECT_NEAR(atStandard.GetWidth(), 3.0 * atLow.GetWidth(), 3.0);
    EXPECT_NEAR(atStandard.GetHeight(), 3.0 * atLow.GetHeight(), 3.0);
    EXPECT_EQ(atStandard.GetXDPI(), 300);
  }
}

}  // namespace
}  // namespace pelorin::test
