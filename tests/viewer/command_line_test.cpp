// The command line: how arguments are read, and the print, help and version
// requests that end the program once done.
#include "viewer_fixture.h"

#include "framework/command_line_info.h"
#include "framework/printer_choice.h"

#include <QFileInfo>
#include <QPrinter>

namespace {

// One argument list and what must be read from it. The file and printer are checked for rejected
// lists too.
struct ParseCase {
  const char* name;
  QStringList arguments;
  int command;
  QString file;
  QString printer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const ParseCase& parseCase, std::ostream* out) { *out << parseCase.name; }

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, ReadsTheArguments) {
  CCommandLineInfo info;
  info.ParseArguments(GetParam().arguments);
  // The parser's own error text is added to a mismatch, to tell why a list was refused.
  EXPECT_EQ(info.m_nShellCommand, GetParam().command) << info.m_strError.toStdString();
  EXPECT_EQ(info.m_strFileName, GetParam().file);
  EXPECT_EQ(info.m_strPrinterName, GetParam().printer);
}

// A lone "/p" is a switch, while "/p/scan.png" is a path. Bad usage keeps what was read before the
// error: "/pt" without a port still yields file and printer, and a second file leaves the first
// name in place. A help request wins over a file already read. The names become test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"Empty", {}, CCommandLineInfo::FileNew, {}, {}},
        ParseCase{"RelativeFile", {"page.tif"}, CCommandLineInfo::FileOpen, "page.tif", {}},
        ParseCase{"AbsolutePathIsAFile", {"/home/p/scan.png"}, CCommandLineInfo::FileOpen, "/home/p/scan.png", {}},
        ParseCase{"PathNamedLikeASwitchFolder", {"/p/scan.png"}, CCommandLineInfo::FileOpen, "/p/scan.png", {}},
        ParseCase{"Print", {"/p", "scan.png"}, CCommandLineInfo::FilePrint, "scan.png", {}},
        ParseCase{"PrintDashed", {"-p", "scan.png"}, CCommandLineInfo::FilePrint, "scan.png", {}},
        ParseCase{"PrintTo", {"/pt", "scan.png", "Office", "drv", "lp0"}, CCommandLineInfo::FilePrintTo, "scan.png",
                  "Office"},
        ParseCase{"PrintWithoutFile", {"/p"}, CCommandLineInfo::BadUsage, {}, {}},
        ParseCase{"PrintToWithoutPort", {"/pt", "scan.png", "Office", "drv"}, CCommandLineInfo::BadUsage, "scan.png",
                  "Office"},
        ParseCase{"TwoFiles", {"a.png", "b.png"}, CCommandLineInfo::BadUsage, "a.png", {}},
        ParseCase{"UnknownOption", {"--frobnicate"}, CCommandLineInfo::BadUsage, {}, {}},
        ParseCase{"Help", {"--help"}, CCommandLineInfo::AppHelp, {}, {}},
        ParseCase{"HelpAfterFile", {"a.png", "/?"}, CCommandLineInfo::AppHelp, "a.png", {}},
        ParseCase{"Version", {"--version"}, CCommandLineInfo::AppVersion, {}, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, HelpAndVersionPrintAndEndWithSuccess) {
  QString written;
  const struct {
    const char* argument;
    const char* expected;
  } cases[] = {{"--version", "Pelorin DEMO 1.0.0.1\n"}, {"--help", "/pt FILE PRINTER DRIVER PORT"}};
  for (const auto& c : cases) {
    written.clear();
    Stop();
    CZELTRANApp app;
    // Set before InitInstance, since the text is written during that call.
    app.m_consoleWriter = [&](const QString& text) { written += text; };
    app.SetCommandLine({QString::fromUtf8(c.argument)});
    // False means there is no message loop to enter. The exit code is asked for separately, so a
    // finished request can still report success.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(written.contains(QString::fromUtf8(c.expected))) << written.toStdString();
  }
}

TEST_F(ViewerTest, PrintSwitchPrintsWithoutADialogAndEnds) {
  const QString page = MakeImageFile(QStringLiteral("print.png"));
  const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
  PrinterRequest asked;
  // Takes the place of the printer selection: it keeps the request for the checks below and turns
  // the output into a PDF file, so that printing leaves something to measure. It must be in place
  // before Start, which does the printing.
  ScopedPrinterChooser chooser([&](QPrinter& printer, const PrinterRequest& request) {
    asked = request;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return PrinterChoice::Chosen;
  });
  EXPECT_FALSE(Start({QStringLiteral("/pt"), page, QStringLiteral("Office"), QStringLiteral("drv"), QStringLiteral("lp0")}));
  EXPECT_FALSE(asked.showDialog);
  EXPECT_EQ(asked.printerName, QStringLiteral("Office"));
  EXPECT_EQ(App().ExitInstance(), 0);
  // ReadsTheArguments only covers parsing; a file with content shows that the page was really
  // output.
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ViewerTest, PrintSwitchWithNoPrinterSaysSoAndFails) {
  const QString page = MakeImageFile(QStringLiteral("print.png"));
  ScopedPrinterChooser chooser([](QPrinter&, const PrinterRequest&) { return PrinterChoice::NoPrinter; });
  EXPECT_FALSE(Start({QStringLiteral("/p"), page}));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_TRUE(m_messages[0].text.contains(QStringLiteral("No printer")));
  // The exit code is what tells a calling script that nothing was printed; the successful run
  // above gives 0.
  EXPECT_EQ(App().ExitInstance(), 1);
}

}  // namespace
