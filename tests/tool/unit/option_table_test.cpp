// The option table is the one source of the tool's options and of ScanSettings: every
// row the tool takes is in its help with its range and default and is read at both ends
// of its range, and ScanSettings' defaults are the table's.
#include <gtest/gtest.h>

#include "cli/options.h"
#include "options/option_table.h"

namespace pelorin::cli {
namespace {

using namespace pelorin::batch;

using options::OptionRow;
using options::ValueKind;

// Walks the option table and holds the help text, the command-line parser and ScanSettings to each
// row, so most checks cover a new row without being changed. Help text is compared with spaces and
// newlines dropped, because a phrase may be broken across lines there. Rows are first filtered by
// the front end they belong to, and SettingText turns a setting back into the table's spelling for
// comparison. The last test has its own list of cases, so a new page option needs a case added
// there.
std::string Flattened(const std::string& text) {
  std::string flat;
  for (const char c : text)
    if (c != ' ' && c != '\n') flat.push_back(c);
  return flat;
}

TEST(OptionTable, TheToolsHelpListsEveryRowWithItsRangeAndDefault) {
  const std::string help = Flattened(HelpText());
  for (const OptionRow& row : options::OptionTable()) {
    if (!row.in(options::kTool)) continue;
    SCOPED_TRACE(std::string(row.longName));
    EXPECT_NE(help.find("--" + std::string(row.longName)), std::string::npos);
    EXPECT_NE(help.find(Flattened(options::HelpOf(row))), std::string::npos);
    // Only these two kinds have a numeric range to state. A range of 1 to 10000 is searched for as
    // "from1to10000".
    if (row.kind == ValueKind::kResolution || row.kind == ValueKind::kCount) {
      EXPECT_NE(help.find(Flattened("from " + std::to_string(row.min) + " to " + std::to_string(row.max))),
                std::string::npos);
    }
    // A row with an empty default text has no default to look for.
    if (!row.defaultText.empty()) {
      EXPECT_NE(help.find(Flattened(std::string(row.defaultText))), std::string::npos);
    }
  }
}

TEST(OptionTable, TheToolReadsEachRangeToItsEndsAndNoFurther) {
  for (const OptionRow& row : options::OptionTable()) {
    if (!row.in(options::kTool) || (row.kind != ValueKind::kResolution && row.kind != ValueKind::kCount)) continue;
    SCOPED_TRACE(std::string(row.longName));
    const std::string flag = "--" + std::string(row.longName);
    for (const int value : {row.min, row.max})
      EXPECT_TRUE(ParseCommandLine(std::vector<std::string>{flag, std::to_string(value), "a.png"}).ok());
    // One step outside each end: a minimum of 1 gives 0. The input "a.png" is present, so the
    // value is the only thing to refuse, and the message must equal the table's own wording.
    for (const int value : {row.min - 1, row.max + 1}) {
      const auto parsed = ParseCommandLine(std::vector<std::string>{flag, std::to_string(value), "a.png"});
      EXPECT_EQ(parsed.error, options::FlagValueRefusal(row, std::to_string(value)));
      EXPECT_FALSE(parsed.ok());
    }
  }
}

TEST(OptionTable, ScanSettingsDefaultsAreTheTablesAndTheToolsOwn) {
  const ScanSettings defaults;
  // A command line without options must leave the same defaults as a ScanSettings that no parser
  // has touched, so both are compared with the table.
  const Options parsed = ParseCommandLine(std::vector<std::string>{"a.png"}).options;
  for (const OptionRow& row : options::OptionTable()) {
    if (!row.in(options::kPythonPage)) continue;
    SCOPED_TRACE(std::string(row.longName));
    EXPECT_TRUE(row.in(options::kTool) && row.in(options::kPythonFile)) << "a page option is every front end's";
    EXPECT_EQ(options::SettingText(row, defaults), row.defaultText);
    EXPECT_EQ(options::SettingText(row, parsed.scan), row.defaultText);
  }
}

TEST(OptionTable, EveryPageOptionGivenOnTheCommandLineReachesScanSettings) {
  struct Case {
    std::vector<std::string> arguments;
    const char* longName;
    const char* text;
  };
  // A flag has no value of its own, so SettingText gives its long name when it is set.
  for (const Case& given : {Case{{"--dpi", "204x98"}, "dpi", "204x98"}, Case{{"--threshold", "nearest"}, "threshold", "nearest"},
                            Case{{"--keep-tones"}, "keep-tones", "keep-tones"}, Case{{"--exact"}, "exact", "exact"}}) {
    std::vector<std::string> arguments = given.arguments;
    arguments.emplace_back("a.png");
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // The result of FindLong is dereferenced directly, so each longName must be a row that the
    // tool takes.
    EXPECT_EQ(options::SettingText(*options::FindLong(given.longName, options::kTool), parsed.options.scan), given.text);
  }
}

}  // namespace
}  // namespace pelorin::cli
