/*
 * Writes pages to PBM and PNG files and reads them back, expecting the same pixels. Headers and
 * raster bytes are also checked directly, because a writer and a reader with the same mistake
 * would still agree with each other. Malformed PBM files, a missing file and paths that cannot be
 * written must be reported through the return value. Every test works in a directory of its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formgen/pbm_io.h"
#include "formgen/png_writer.h"
#include "formgen/random.h"
#include "png_reader.h"

namespace pelorin::formgen {
namespace {

// A page whose width is not a multiple of 8, with a random pattern and its
// top-left and bottom-right pixels set, so that row order and bit order both show.
BitPage Pattern(std::int32_t width, std::int32_t height) {
  BitPage page(width, height);
  Random random(99);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) page.Set(x, y, random.Chance(0.3));
  page.Set(0, 0);
  page.Set(width - 1, height - 1);
  return page;
}

// The running test's name is part of the directory's name, which keeps the tests of this fixture
// apart. TearDown also runs after a failed ASSERT, so the directory is removed then too.
class PageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("formgen_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // The temporary stream closes at the end of the statement, so the bytes are on file before a
  // reader opens it. Binary mode keeps newlines as they are.
  void WriteBytes(const char* name, const std::string& bytes) const { std::ofstream(Path(name), std::ios::binary) << bytes; }

  std::filesystem::path dir_;
};

TEST_F(PageFiles, PbmIsWrittenAsP4AndReadBackUnchanged) {
  const BitPage page = Pattern(13, 5);
  ASSERT_TRUE(WritePbm(Path("p.pbm"), page));
  std::ifstream in(Path("p.pbm"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 8), "P4\n13 5\n");
  // The header takes 8 bytes, and each of the 5 rows rounds 13 pixels up to 2 bytes, 18 in all.
  EXPECT_EQ(bytes.size(), 8u + 5 * 2);
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]) & 0x80, 0x80) << "top-left pixel first, most significant bit";

  const auto read = ReadPbm(Path("p.pbm"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, page);
}

TEST_F(PageFiles, PbmReaderTakesCommentsAndRefusesBrokenFiles) {
  // The bytes A0 and 40 begin with the bits 101 and 010, the two rows of three pixels. The header
  // mixes a comment, a tab and newlines as separators.
  WriteBytes("comment.pbm", std::string("P4 # made by hand\n3\t2\n") + '\xA0' + '\x40');
  const auto commented = ReadPbm(Path("comment.pbm"));
  ASSERT_TRUE(commented.has_value());
  EXPECT_TRUE(commented->Get(0, 0) && commented->Get(2, 0) && !commented->Get(1, 0) && commented->Get(1, 1));

  struct Broken {
    const char* name;
    std::string bytes;
  };
  // Each entry breaks one thing. The short raster has 3 bytes where 16 x 2 pixels need 4, and the
  // huge one promises 65535 rows of 8192 bytes but holds 4.
  const Broken broken[] = {{"plain_pbm.pbm", "P1\n2 2\n0 1\n1 0\n"},
                           {"zero_width.pbm", std::string("P4\n0 2\n")},
                           {"too_wide.pbm", std::string("P4\n70000 1\n")},
                           {"short_raster.pbm", std::string("P4\n16 2\n") + "abc"},
                           {"huge_promise.pbm", std::string("P4\n65535 65535\n") + "abcd"},
                           {"no_height.pbm", std::string("P4\n16")},
                           {"empty.pbm", std::string()}};
  for (const Broken& b : broken) {
    WriteBytes(b.name, b.bytes);
    EXPECT_FALSE(ReadPbm(Path(b.name)).has_value()) << b.name;
  }
  EXPECT_FALSE(ReadPbm(Path("missing.pbm")).has_value());
}

TEST_F(PageFiles, PngIsOneBitGreyWithTheResolutionAndReadsBackUnchanged) {
  const BitPage page = Pattern(37, 9);
  ASSERT_TRUE(WritePng(Path("p.png"), page, 300));
  test::PngFacts facts;
  const auto read = test::ReadPng(Path("p.png"), &facts);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, page);
  EXPECT_EQ(facts.bitDepth, 1);
  EXPECT_EQ(facts.colourType, PNG_COLOR_TYPE_GRAY);
  EXPECT_EQ(facts.pixelsPerMetre, 11811u);
}

TEST_F(PageFiles, WritersReportWhatTheyCannotWrite) {
  const BitPage page = Pattern(8, 8);
  std::string reason;
  EXPECT_FALSE(WritePng(Path("no/such/dir/p.png"), page, 300, &reason));
  EXPECT_FALSE(reason.empty());
  // A page without pixels is refused even though the path could be written.
  EXPECT_FALSE(WritePng(Path("empty.png"), BitPage(), 300, &reason));
  EXPECT_FALSE(WritePbm(Path("no/such/dir/p.pbm"), page));
}

}  // namespace
}  // namespace pelorin::formgen
