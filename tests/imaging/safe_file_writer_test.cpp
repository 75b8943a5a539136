// Safe whole-file writing: the bytes land under the target's name complete or not at
// all, an existing file is replaced only when asked, and a process killed while
// writing leaves nothing but the target as it was.
#include "image/safe_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "support/imaging_test_support.h"
#include "support/unnamed_files.h"

namespace pelorin::imaging {
namespace {

using test::ReadBytes;
using test::ScratchFolder;

const std::vector<std::uint8_t> kBytes{'n', 'e', 'w', 0, 255};
const std::vector<std::uint8_t> kOld{'o', 'l', 'd'};

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(WriteFileSafely, WritesANewFileWithTheGivenPermissionsLessTheUmask) {
  ScratchFolder folder;
  const mode_t previous = ::umask(022);
  std::string error;
  const bool written = WriteFileSafely(folder.file("out.png"), kBytes, {.replaceExisting = false}, error);
  const bool private_ = WriteFileSafely(folder.file("key.png"), kBytes, {.newFileMode = 0600}, error);
  ::umask(previous);
  ASSERT_TRUE(written && private_) << error;
  EXPECT_EQ(ReadBytes(folder.file("out.png")), kBytes);
  EXPECT_EQ(ModeOf(folder.file("out.png")), 0644u);
  EXPECT_EQ(ModeOf(folder.file("key.png")), 0600u);
  EXPECT_EQ(folder.entries().size(), 2u);
}

TEST(WriteFileSafely, ReplacesAnExistingFileOnlyWhenAskedAndKeepsItsPermissions) {
  ScratchFolder folder;
  const std::string path = folder.file("out.png");
  test::WriteBytes(path, kOld);
  ::chmod(path.c_str(), 0640);
  std::string error;
  EXPECT_FALSE(WriteFileSafely(path, kBytes, {.replaceExisting = false}, error));
  EXPECT_EQ(error, "will not replace " + path + ", which already exists");
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.png"});

  ASSERT_TRUE(WriteFileSafely(path, kBytes, {}, error)) << error;
  EXPECT_EQ(ReadBytes(path), kBytes);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.png"});
}

TEST(WriteFileSafely, ReportsATargetThatCannotBeWrittenAndLeavesNothing) {
  ScratchFolder folder;
  std::string error;
  EXPECT_FALSE(WriteFileSafely(folder.file("missing/out.png"), kBytes, {}, error));
  EXPECT_EQ(error, "cannot write " + folder.file("missing/out.png") + ": No such file or directory");
  std::filesystem::create_directory(folder.file("taken.png"));
  EXPECT_FALSE(WriteFileSafely(folder.file("taken.png"), kBytes, {}, error));
  EXPECT_NE(error.find("cannot write " + folder.file("taken.png") + ": "), std::string::npos) << error;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"taken.png"});
}

// A child writing a large file is killed with SIGKILL while the bytes go to disk: the
// folder holds exactly what it held before, whether the write creates or replaces.
TEST(WriteFileSafely, AKillWhileWritingLeavesTheFolderAsItWas) {
  const std::vector<std::uint8_t> large(std::size_t{96} << 20, 0x5A);
  for (const bool replacing : {false, true}) {
    ScratchFolder folder;
    const std::string path = folder.file("page.bmp");
    if (replacing) test::WriteBytes(path, kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      WriteFileSafely(path, large, {}, error);
      ::_exit(0);
    }
    const std::string canonical = std::filesystem::canonical(std::filesystem::path(path).parent_path()).string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool caught = false;
    while (!caught && std::chrono::steady_clock::now() < deadline && ::waitpid(child, nullptr, WNOHANG) == 0) {
      caught = test_support::WritesAnUnnamedFileIn(child, canonical);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(caught) << "the write ended before it could be caught";
    // Only the target may be there: as it was, or, had the write slipped into place
    // before the kill landed, complete.
    const std::vector<std::string> entries = folder.entries();
    if (replacing || !entries.empty()) {
      ASSERT_EQ(entries, std::vector<std::string>{"page.bmp"});
      const std::vector<std::uint8_t> now = ReadBytes(path);
      EXPECT_TRUE(now == large || (replacing && now == kOld)) << "page.bmp holds " << now.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace pelorin::imaging
