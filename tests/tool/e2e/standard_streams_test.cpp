// "-" as the input is standard input, and -o - is standard output: the same bytes as
// through files, messages on standard error, and nothing written under the name "-".
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "support/run_tool.h"
#include "support/test_images.h"

namespace pelorin::test {
namespace {

// Runs the real program in a temporary folder and compares what it streams with what it writes to
// named files. For each StreamCase a first run through files gives the expected bytes, then a
// second run swaps the input, the output or both for "-" and must give the same bytes. Two page
// files are prepared for every case, and the folder's listing at the end shows whether a stray
// file was left. A separate test feeds requests that must be refused.
struct StreamCase {
  const char* name;
  const char* input;                    // the file given, or fed to standard input for "-"
  std::vector<std::string> arguments;   // besides the input and -o
  const char* outputByName;             // the -o of the run through files, for its bytes
  bool fromStandardInput;
  bool toStandardOutput;
};

class StandardStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(StandardStreams, GiveTheBytesOfTheRunThroughFiles) {
  const StreamCase& c = GetParam();
  TempFolder folder;
  SavePng(folder / "page.png", CombPage());
  // The second page is an 8-bit grey copy with ink 40 and paper 220, so the TIFF cases carry both
  // a 1-bit page and one with tones.
  SaveTiff(folder / "pages.tif", {CombPage(), GreyVersion(CombPage(), 40, 220)});

  std::vector<std::string> byName = c.arguments;
  byName.insert(byName.end(), {"-o", c.outputByName, c.input});
  ASSERT_EQ(RunPelorin(byName, folder.path()).status, 0);

  std::vector<std::string> streamed = c.arguments;
  // The name "streamed" has no extension to tell a format, so the case that writes it passes -f.
  streamed.insert(streamed.end(), {"-o", c.toStandardOutput ? "-" : "streamed", "--report", "report.json",
                                   c.fromStandardInput ? "-" : c.input});
  // The fourth argument is the path the child opens as its standard input before the program
  // starts; with nullopt the child keeps the standard input of the test.
  const ToolRun run = RunPelorin(streamed, folder.path(), std::nullopt,
                                 c.fromStandardInput ? std::optional(folder / c.input) : std::nullopt);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::vector<std::uint8_t> expected = ReadBytes(folder / c.outputByName);
  // Without this check, two runs that both produced nothing would compare as equal.
  ASSERT_FALSE(expected.empty());
  if (c.toStandardOutput) {
    EXPECT_EQ(std::vector<std::uint8_t>(run.out.begin(), run.out.end()), expected);
    // Standard output holds only the image here, so the line about the page has to be on standard
    // error.
    EXPECT_NE(run.err.find("-> standard output"), std::string::npos) << run.err;
  } else {
    EXPECT_EQ(ReadBytes(folder / "streamed"), expected);
    // A result of 0 means the text starts with "-: ", the name under which standard input is
    // reported. This holds because the one case that writes a file also reads standard input.
    EXPECT_EQ(run.out.find("-: "), 0u) << run.out;
  }
  const auto report = nlohmann::json::parse(ReadText(folder / "report.json"));
  EXPECT_EQ(report["file"], c.fromStandardInput ? "-" : c.input);
  EXPECT_FALSE(report["pages"][0]["combs"].empty());
  std::vector<std::string> files{c.outputByName, "page.png", "pages.tif", "report.json"};
  if (!c.toStandardOutput) files.push_back("streamed");
  // The lists are compared element by element, so the expected names must be in sorted order
  // whatever a new case calls its output.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(folder.List(), files);  // nothing named "-"
}

INSTANTIATE_TEST_SUITE_P(
    Tool, StandardStreams,
    testing::Values(StreamCase{"PngInToPngOut", "page.png", {"-f", "png"}, "byname.png", true, true},
                    // Without -f, standard output gets the format the input's name would.
                    StreamCase{"TiffNameToTiffOut", "pages.tif", {}, "byname.tif", false, true},
                    StreamCase{"TiffInToEveryPageOut", "pages.tif", {"-f", "tif"}, "byname.tif", true, true},
                    StreamCase{"TonesInToAFile", "pages.tif", {"--keep-tones", "-f", "tif"}, "byname.tif", true,
                               false}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

TEST(StandardStreams, WhatCannotBeDoneFailsWithAReasonAndWritesNothing) {
  TempFolder folder;
  SaveTiff(folder / "pages.tif", {CombPage(), CombPage()});
  WriteText(folder / "empty", "");
  WriteText(folder / "junk", "not an image");
  // `fed` names the file given as standard input, or is nullptr when the arguments name a real
  // input file.
  struct Failure {
    std::vector<std::string> arguments;
    const char* fed;
    const char* message;
  };
  for (const Failure& failure : std::vector<Failure>{
           {{"-o", "-", "-f", "png", "pages.tif"}, nullptr, "standard output takes one image, and the file has 2 pages"},
           {{"-o", "-", "-"}, "pages.tif", "standard output takes one image"},
           {{"-o", "out.png", "-"}, "empty", "pelorin: standard input is empty"},
           {{"-o", "-", "-"}, "junk", "-: The file's content is not in an image format"}}) {
    const ToolRun run = RunPelorin(failure.arguments, folder.path(), std::nullopt,
                                   failure.fed ? std::optional(folder / failure.fed) : std::nullopt);
    EXPECT_EQ(run.status, 1) << failure.message;
    EXPECT_NE(run.err.find(failure.message), std::string::npos) << run.err;
    // Standard output must stay empty, so that a program reading it gets no partial image.
    EXPECT_EQ(run.out, "");
  }
  // Checked once after all four runs: only the three prepared files may remain, so an "out.png"
  // left by the empty input would show up here.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"empty", "junk", "pages.tif"}));
}

}  // namespace
}  // namespace pelorin::test
