#include "cli/options.h"

#include <gtest/gtest.h>

namespace pelorin::cli {
namespace {

ParsedCommandLine Parse(std::vector<std::string> arguments) { return ParseCommandLine(arguments); }

TEST(ParseCommandLine, ReadsEveryOptionInShortAndLongSpelling) {
  const auto shortForm = Parse({"a.png", "-o", "out.tif", "-f", "PBM", "-j3", "-q", "--force", "--diff", "d/"});
  ASSERT_TRUE(shortForm.ok()) << shortForm.error;
  const auto longForm =
      Parse({"--output=out.tif", "--format", "pbm", "--jobs=3", "--quiet", "--force", "--diff=d/", "a.png"});
  ASSERT_TRUE(longForm.ok()) << longForm.error;
  for (const Options& options : {shortForm.options, longForm.options}) {
    EXPECT_EQ(options.inputs, std::vector<std::string>{"a.png"});
    EXPECT_EQ(options.outputFile, "out.tif");
    EXPECT_EQ(options.format, FileFormat::Pnm);
    EXPECT_EQ(options.jobs, 3);
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.force);
    EXPECT_EQ(options.diff, "d/");
  }
}

TEST(ParseCommandLine, ScanOptions) {
  const auto defaults = Parse({"a.png"});
  EXPECT_FALSE(defaults.options.dpi.has_value());
  EXPECT_EQ(defaults.options.threshold, scan::Threshold::kAdaptive);
  EXPECT_FALSE(defaults.options.keepTones);

  const auto fax = Parse({"--dpi", "204x98", "--threshold=nearest", "--keep-tones", "a.png"});
  ASSERT_TRUE(fax.ok()) << fax.error;
  ASSERT_TRUE(fax.options.dpi.has_value());
  EXPECT_EQ(fax.options.dpi->xdpi, 204);
  EXPECT_EQ(fax.options.dpi->ydpi, 98);
  EXPECT_EQ(fax.options.threshold, scan::Threshold::kNearest);
  EXPECT_TRUE(fax.options.keepTones);

  for (const char* value : {"1", "10000", "300x300"}) {
    const auto parsed = Parse({std::string("--dpi=") + value, "a.png"});
    ASSERT_TRUE(parsed.ok()) << value << ": " << parsed.error;
    EXPECT_EQ(parsed.options.dpi->xdpi, parsed.options.dpi->ydpi) << value;
  }
}

TEST(ParseCommandLine, GroupedFlagsDashDashAndLoneDash) {
  const auto parsed = Parse({"-qj2", "-d", "out", "x.tif", "--", "-q", "-"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_TRUE(parsed.options.quiet);
  EXPECT_EQ(parsed.options.jobs, 2);
  EXPECT_EQ(parsed.options.outputDir, "out");
  EXPECT_EQ(parsed.options.inputs, (std::vector<std::string>{"x.tif", "-q", "-"}));
}

TEST(ParseCommandLine, HelpAndVersionWinOverErrors) {
  EXPECT_TRUE(Parse({"--bogus", "-h"}).options.help);
  EXPECT_TRUE(Parse({"--bogus", "-h"}).ok());
  EXPECT_TRUE(Parse({"-V", "-j", "0"}).options.version);
  EXPECT_TRUE(Parse({"-V", "-j", "0"}).ok());
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* errorMentions;
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreReported) {
  const auto parsed = Parse(GetParam().arguments);
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find(GetParam().errorMentions), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    ParseCommandLine, UsageErrors,
    testing::Values(UsageCase{"UnknownShort", {"-x", "a.png"}, "'-x'"},
                    UsageCase{"UnknownLong", {"--colour", "a.png"}, "'--colour'"},
                    UsageCase{"MissingValue", {"a.png", "-o"}, "-o needs a value"},
                    UsageCase{"MissingLongValue", {"a.png", "--diff"}, "--diff needs a value"},
                    UsageCase{"ValueOnFlag", {"--force=yes"}, "takes no value"},
                    UsageCase{"JobsZero", {"-j", "0"}, "-j needs"},
                    UsageCase{"JobsText", {"-j", "two"}, "-j needs"},
                    UsageCase{"JobsTrailing", {"-j", "2x"}, "-j needs"},
                    UsageCase{"JobsHuge", {"-j", "99999999999"}, "-j needs"},
                    UsageCase{"FormatGif", {"-f", "gif"}, "'gif'"},
                    UsageCase{"OutputAndDir", {"-o", "x.png", "-d", "out", "a.png"}, "together"},
                    UsageCase{"OutputWithTwoInputs", {"-o", "x.png", "a.png", "b.png"}, "2 inputs"},
                    UsageCase{"DpiZero", {"--dpi", "0", "a.png"}, "--dpi needs"},
                    UsageCase{"DpiNegative", {"--dpi", "-300", "a.png"}, "--dpi needs"},
                    UsageCase{"DpiOverLimit", {"--dpi", "10001", "a.png"}, "--dpi needs"},
                    UsageCase{"DpiUnreadable", {"--dpi", "fine", "a.png"}, "--dpi needs"},
                    UsageCase{"DpiFraction", {"--dpi", "2.5", "a.png"}, "--dpi needs"},
                    UsageCase{"DpiHalfPair", {"--dpi", "200x", "a.png"}, "--dpi needs"},
                    UsageCase{"DpiSecondAxisZero", {"--dpi", "200x0", "a.png"}, "--dpi needs"},
                    UsageCase{"DpiThreeAxes", {"--dpi", "200x100x50", "a.png"}, "--dpi needs"},
                    UsageCase{"ThresholdUnknown", {"--threshold", "otsu", "a.png"}, "'otsu'"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelorin::cli
