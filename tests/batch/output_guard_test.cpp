/*
 * Exercises the guard that decides whether a path may be written, using real files, symbolic links
 * and hard links. Inputs are registered first, then each output is claimed; an empty string means
 * accepted and other text is the reason for refusal. Recheck asks again about a path already
 * claimed, since the disk can change in between.
 */
#include "batch/output_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pelorin::batch {
namespace {

using test::TempFolder;
using test::WriteText;

class OutputGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder has to exist for spellings such as sub/../in.png to resolve on disk.
    std::filesystem::create_directory(folder / "sub");
    WriteText(folder / "in.png", "input");
    WriteText(folder / "old.png", "an earlier output");
  }
  TempFolder folder;
};

TEST_F(OutputGuardTest, NeverWritesOverAnInputUnderAnyName) {
  ASSERT_EQ(::symlink((folder / "in.png").c_str(), (folder / "link.png").c_str()), 0);
  ASSERT_EQ(::link((folder / "in.png").c_str(), (folder / "hard.png").c_str()), 0);
  // Replacing is allowed here, so a refusal can come only from the input rule and not from the
  // file's existence.
  OutputGuard guard(/*replaceExisting=*/true);
  ASSERT_EQ(guard.AddInput(folder / "in.png"), "");
  // Normalising the path explains the second spelling and following links the third, but a hard
  // link resolves to a path of its own, so it takes the identity of the file to recognise it.
  for (const std::string& path : {folder / "in.png", folder / "sub/../in.png", folder / "link.png",
                                  folder / "hard.png"}) {
    const std::string refusal = guard.Claim(path);
    EXPECT_NE(refusal.find("it is an input"), std::string::npos) << path << ": " << refusal;
  }
}

TEST_F(OutputGuardTest, ExistingFilesNeedForce) {
  OutputGuard careful(false);
  EXPECT_NE(careful.Claim(folder / "old.png").find("use --force"), std::string::npos);
  EXPECT_EQ(careful.Claim(folder / "new.png"), "");

  OutputGuard forced(true);
  EXPECT_EQ(forced.Claim(folder / "old.png"), "");
}

TEST_F(OutputGuardTest, APathIsClaimedOnceHoweverItIsSpelled) {
  OutputGuard guard(true);
  EXPECT_EQ(guard.Claim(folder / "new.png"), "");
  // The test never creates new.png, so this match has to work for a path with no file behind it;
  // old-link.png below is the opposite case, two names of one existing file.
  EXPECT_NE(guard.Claim(folder / "sub/../new.png").find("twice"), std::string::npos);
  EXPECT_EQ(guard.Claim(folder / "old.png"), "");
  ASSERT_EQ(::link((folder / "old.png").c_str(), (folder / "old-link.png").c_str()), 0);
  EXPECT_NE(guard.Claim(folder / "old-link.png").find("twice"), std::string::npos);
}

TEST_F(OutputGuardTest, FoldersAreNeitherInputsNorOutputs) {
  OutputGuard guard(true);
  EXPECT_NE(guard.AddInput(folder / "sub").find("folder"), std::string::npos);
  EXPECT_NE(guard.AddInput(folder / "missing.png").find("No such file"), std::string::npos);
  EXPECT_NE(guard.Claim(folder / "sub").find("folder"), std::string::npos);
}

TEST_F(OutputGuardTest, RecheckCatchesAnOutputThatBecameAnInput) {
  OutputGuard guard(true);
  ASSERT_EQ(guard.AddInput(folder / "in.png"), "");
  ASSERT_EQ(guard.Claim(folder / "later.png"), "");
  // symlink fails if the name already exists, so this step also relies on Claim having left no
  // file at later.png.
  ASSERT_EQ(::symlink((folder / "in.png").c_str(), (folder / "later.png").c_str()), 0);
  EXPECT_NE(guard.Recheck(folder / "later.png").find("it is an input"), std::string::npos);
}

}  // namespace
}  // namespace pelorin::batch
