/*
 * Pins what DecodeGif returns: the first frame drawn on its logical screen, with its depth and
 * transparent index, or an error text. One parameterised test compares the manifest's files with
 * ImageMagick; the fixed cases after it cover what a pixel comparison does not show, such as bit
 * depth, default resolution and exact error wording. A failed decode may still carry an image, so
 * the broken-input test demands an empty one and the cut-short test a partial one.
 */
#include "image/codecs/gif_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/raster_access.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::ConvertWith;
using test::ManifestRow;
using test::QuotedPath;
using test::ReadTestFile;
using test::SamePixels;

class GifFile : public ::testing::TestWithParam<ManifestRow> {};

// The second opinion is ImageMagick's first frame placed on its logical screen.
TEST_P(GifFile, FirstFrameOnItsScreenMatchesImageMagickOrFailsCleanly) {
  const ManifestRow& row = GetParam();
  const DecodeResult result = DecodeGif(ReadTestFile(row.Path()));
  // A false return ends the test here, so ImageMagick is run only for files whose picture is to be
  // compared.
  if (!test::DecodesAsTheManifestSays(row, result, "GIF")) return;
  // The [0] selects the first frame, -coalesce fills it out to the whole screen, and PAM output
  // can carry the alpha that is compared below.
  const auto expected = ConvertWith("/usr/bin/convert " + QuotedPath(row.Path() + "[0]") + " -coalesce pam:-");
  ASSERT_TRUE(expected.has_value());
  EXPECT_TRUE(SamePixels(result.image, *expected, 0, /*compareAlpha=*/true));
}

INSTANTIATE_TEST_SUITE_P(Files, GifFile, ::testing::ValuesIn(test::ManifestRows("gif")),
                         [](const auto& info) { return test::TestNameOf(info.param); });

TEST(GifDecode, DepthFollowsTheColourTable) {
  struct Case {
    const char* file;
    int bpp;
    int transparentIndex;
  };
  // -1 means no transparent index, since 0 is a real one, as the last row shows.
  const Case cases[] = {
      {"static_4x4_red.gif", 1, -1},
      {"static_interlaced.gif", 4, -1},
      {"large_palette_small_image.gif", 8, -1},
      {"transparent_bg.gif", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const DecodeResult result = DecodeGif(ReadTestFile(std::string("gif/") + c.file));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image.bpp, c.bpp);
    EXPECT_EQ(result.image.transparentIndex, c.transparentIndex);
    // GIF has no field for dots per inch, so the default of 96 is expected.
    EXPECT_EQ(result.image.xdpi, 96.0);
  }
}

TEST(GifDecode, SmallFrameSitsAtItsPlaceOnTheBackground) {
  // A 4 x 4 red frame at (6, 6) on a 16 x 16 screen whose background colour is grey.
  const DecodeResult result = DecodeGif(ReadTestFile("gif/small_frame_big_canvas.gif"));
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.image.width, 16);
  ASSERT_EQ(result.image.height, 16);
  // RgbQuad lists blue, green, red, so {0, 0, 255, 0} is red. The frame covers 6 to 6 + 4 - 1 = 9
  // both ways; the points at 5 and 10 lie one pixel outside it and catch a placement that is off
  // by one.
  EXPECT_EQ(PixelColour(result.image, 0, 0), (RgbQuad{200, 200, 200, 0}));
  EXPECT_EQ(PixelColour(result.image, 5, 6), (RgbQuad{200, 200, 200, 0}));
  EXPECT_EQ(PixelColour(result.image, 6, 6), (RgbQuad{0, 0, 255, 0}));
  EXPECT_EQ(PixelColour(result.image, 9, 9), (RgbQuad{0, 0, 255, 0}));
  EXPECT_EQ(PixelColour(result.image, 10, 9), (RgbQuad{200, 200, 200, 0}));
}

TEST(GifDecode, BrokenInputGivesAnErrorNamingTheProblem) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  // A 65535 x 65535 screen and frame, two colours, and a few bytes of data.
  const std::vector<std::uint8_t> huge = {'G',  'I',  'F',  '8',  '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0,
                                          0,    0,    0,    0,    255, 255, 255,  0x2C, 0,    0,    0,    0,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0,   2,   2,    0x4C, 0x01, 0,    0x3B};
  // 65535 x 65535 is 4,294,836,225 pixels, so a product taken in a 32-bit int would overflow
  // before the limit was tested.
  const Case cases[] = {
      {"empty", ReadTestFile("gif/empty.gif"), "GIF: not a GIF file."},
      {"bad magic", ReadTestFile("gif/bad_magic.gif"), "GIF: not a GIF file."},
      {"truncated header", ReadTestFile("gif/truncated_header.gif"), "GIF: not a GIF file."},
      {"image descriptor cut short", ReadTestFile("gif/decompression_bomb.gif"), "GIF: the file is truncated or corrupt."},
      {"huge screen", huge, "GIF: the image is too large (65535 x 65535 pixels)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = DecodeGif(c.bytes);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.image.empty());
    EXPECT_EQ(result.error, c.error);
  }
}

// Neither a global nor a local colour table: the decoder's own table of greys, black
// and white for the indices 0 and 1 that a bilevel picture uses.
TEST(GifDecode, AFileWithoutAnyColourTableGetsTheDefaultGreys) {
  const DecodeResult result = DecodeGif(ReadTestFile("gif/gif_nocolormaps.gif"));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(test::WellFormed(result.image));
  EXPECT_EQ(result.image.width, 1);
  EXPECT_EQ(result.image.height, 1);
  ASSERT_GE(result.image.palette.size(), 2u);
  EXPECT_EQ(result.image.palette[0], (RgbQuad{0, 0, 0, 0}));
  EXPECT_EQ(result.image.palette[1], (RgbQuad{255, 255, 255, 0}));
}

TEST(GifDecode, DataCutShortFailsButKeepsTheRowsRead) {
  const std::vector<std::uint8_t> whole = ReadTestFile("gif/test.colors.gif");
  const DecodeResult full = DecodeGif(whole);
  ASSERT_TRUE(full.ok()) << full.error;
  const DecodeResult cut = DecodeGif({whole.begin(), whole.begin() + whole.size() / 2});
  EXPECT_EQ(cut.error, "GIF: the file is truncated or corrupt.");
  ASSERT_TRUE(cut.partial());
  EXPECT_EQ(cut.image.width, full.image.width);
  EXPECT_EQ(cut.image.height, full.image.height);
  // Only row 0 is compared, because how many rows half the data yields depends on how the picture
  // compresses.
  for (int x = 0; x < full.image.width; ++x) ASSERT_EQ(PixelIndex(cut.image, x, 0), PixelIndex(full.image, x, 0));
  // Shows that the cut did cost pixels, so the row check above was made on an incomplete picture.
  EXPECT_NE(cut.image.pixels, full.image.pixels);
}

}  // namespace
}  // namespace pelorin::imaging
