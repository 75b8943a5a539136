// The kind beside each failure's text, as CxImage reports it for files that fail in
// each way; the batch library and the front ends above choose their codes by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/cx_image.h"
#include "image/format_codes.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

// The PNG signature and an IHDR chunk declaring `width` x 1, without its CRC: enough for
// the size to be read and refused before libpng sees the file.
std::vector<std::uint8_t> PngDeclaringWidth(std::uint32_t width) {
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(width >> shift));
  bytes.insert(bytes.end(), {0, 0, 0, 1, 8, 0, 0, 0, 0});
  return bytes;
}

TEST(ImageFailureKind, EachWayALoadFailsHasItsKind) {
  const std::vector<std::uint8_t> png = test::ReadTestFile("png/basn2c08.png");
  test::ScratchFolder folder;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ImageError kind;
    const char* text;
  };
  const Case cases[] = {
      {"truncated PNG", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)},
       ImageError::kTruncated, "PNG: the file is truncated or corrupt"},
      {"oversized header", PngDeclaringWidth(70000), ImageError::kTooLarge,
       "PNG: the image is too large (70000 x 1 pixels)."},
      {"not an image", std::vector<std::uint8_t>(100, 'x'), ImageError::kInvalidInput, "PNG: not a PNG file."},
      {"empty file", {}, ImageError::kInvalidInput, "is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("page.png");
    test::WriteBytes(path, c.bytes);
    const CxImage image(path, kFormatPng);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetLastErrorKind(), c.kind);
    EXPECT_NE(image.GetLastError().find(c.text), std::string::npos) << image.GetLastError();
  }

  const CxImage missing(folder.file("missing.png"), kFormatPng);
  EXPECT_EQ(missing.GetLastErrorKind(), ImageError::kIoError) << missing.GetLastError();
  const CxImage whole(test::DataPath("formats/png/basn2c08.png"), kFormatPng);
  ASSERT_TRUE(whole.IsValid());
  EXPECT_EQ(whole.GetLastErrorKind(), ImageError::kNone);
}

TEST(ImageFailureKind, SavingTellsARefusedFormatFromAFileThatCannotBeWritten) {
  test::ScratchFolder folder;
  CxImage image(test::PatternRaster(4, 3, 8));
  EXPECT_FALSE(image.Save(folder.file("page.xyz")));
  EXPECT_EQ(image.GetLastErrorKind(), ImageError::kInvalidInput) << image.GetLastError();
  EXPECT_FALSE(image.Save(folder.file("no/such/folder/page.png")));
  EXPECT_EQ(image.GetLastErrorKind(), ImageError::kIoError) << image.GetLastError();
  EXPECT_TRUE(image.Save(folder.file("page.png")));
}

}  // namespace
}  // namespace pelorin::imaging
