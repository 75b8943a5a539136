// A run killed with SIGKILL in the middle of writing its outputs: a worker and then the
// tool itself are killed while the tool writes a large file. The output folder must hold
// only complete files under their final names, and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../imaging/support/unnamed_files.h"
#include "support/run_tool.h"
#include "support/test_images.h"

namespace pelorin::test {
namespace {

// Forks the real program on four large pages, polls until a helper reports a write under way in
// the output folder, then kills one worker and the tool. Each file the folder then lists must
// carry a final name and load at full size. The killing comes before the checks on its outcome, so
// that a failed check does not leave the run going.
constexpr std::int32_t kWidth = 12000;
constexpr std::int32_t kHeight = 9000;

// Linux lists the children of one thread here, so these are the ones the main thread of `pid`
// started. A file that cannot be opened gives an empty list.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; in >> child;) children.push_back(child);
  return children;
}

TEST(Interruption, AKilledRunLeavesOnlyCompleteFilesUnderFinalNames) {
  TempFolder folder;
  const std::string out = folder / "out";
  std::filesystem::create_directory(out);
  imaging::Raster page = BlankPage(kWidth, kHeight);
  DrawComb(page, 100, 100);
  std::vector<std::string> arguments = {"-j", "2", "-q", "--force", "-f", "bmp", "-d", "out"};
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "page" + std::to_string(i) + ".png";
    SavePng(folder / name, page);
    arguments.push_back(name);
  }

  std::vector<char*> argv = ArgumentVector(arguments);
  const pid_t tool = ::fork();
  ASSERT_GE(tool, 0);
  if (tool == 0) {
    // The child leaves through _exit, so it never runs the destructor of `folder`, which would
    // delete the parent's files.
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const std::string canonicalOut = std::filesystem::canonical(out).string();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  bool caught = false;
  while (!caught && std::chrono::steady_clock::now() < deadline && ::waitpid(tool, nullptr, WNOHANG) == 0)
    caught = test_support::WritesAnUnnamedFileIn(tool, canonicalOut);
  // Read before the tool is killed: once it is dead, its children pass to another parent and can
  // no longer be found through it.
  const std::vector<pid_t> workers = ChildrenOf(tool);
  if (!workers.empty()) ::kill(workers.front(), SIGKILL);
  ::kill(tool, SIGKILL);
  ::waitpid(tool, nullptr, 0);
  for (pid_t worker : workers) ::kill(worker, SIGKILL);
  ASSERT_TRUE(caught) << "the run ended before a write could be caught";
  EXPECT_FALSE(workers.empty()) << "no worker was running";

  for (const std::string& name : TempFolder::ListOf(out)) {
    SCOPED_TRACE(name);
    // "page" has 4 characters, the page number 1 and "-clean.bmp" 10, which makes 15.
    EXPECT_TRUE(name.starts_with("page") && name.ends_with("-clean.bmp") && name.size() == 15);
    const imaging::CxImage written = Load(out + "/" + name);
    ASSERT_TRUE(written.IsValid()) << written.GetLastError();
    EXPECT_EQ(written.GetWidth(), static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(written.GetHeight(), static_cast<std::uint32_t>(kHeight));
  }
}

}  // namespace
}  // namespace pelorin::test
