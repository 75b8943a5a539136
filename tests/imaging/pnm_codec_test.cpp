// Portable anymaps: header syntax (comments, plain pixels without separators), sample
// scaling to 8 bits, and the encoder's choice of PBM, PGM or PPM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/codecs/pnm_codec.h"
#include "image/raster_access.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::Bytes;

// Collects row y from left to right. PixelColour turns palette indices into colours, so one list
// of expected colours serves indexed and 24-bit images alike.
std::vector<RgbQuad> Row(const Raster& image, std::int32_t y) {
  std::vector<RgbQuad> colours;
  for (std::int32_t x = 0; x < image.width; ++x) colours.push_back(PixelColour(image, x, y));
  return colours;
}

using test::kBlack;
using test::kWhite;
// RgbQuad lists blue, green, red; with three equal values the order does not matter.
constexpr RgbQuad Grey(std::uint8_t v) { return {v, v, v, 0}; }

// Each case is decoded and checked for success, depth and first row. Bitmaps must stay at 1 bit,
// greys become 8 bits and colours 24.
TEST(DecodePnm, ReadsEveryVariantWithCommentsAndScalesSamplesToEightBits) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int bpp;
    std::vector<RgbQuad> firstRow;
  };
  // Scaling rounds to nearest: 500 of 1000 gives 127.5, so 128, and 0x8000 of 65535 also gives
  // 128. A sample above the maximum, 200 of 100, ends at 255. Colour samples are stored red first,
  // so 10 20 30 is expected as {30, 20, 10, 0}.
  const Case cases[] = {
      {"plain PBM, digits run together", Bytes().text("P1\n# a comment\n3 1\n101").get(), 1, {kBlack, kWhite, kBlack}},
      {"plain PGM, maximum 1000", Bytes().text("P2 3#width\n1 1000\n0 500 1000\n").get(), 8, {Grey(0), Grey(128), Grey(255)}},
      {"plain PPM", Bytes().text("P3\n1 1\n255\n10 20 30\n").get(), 24, {{30, 20, 10, 0}}},
      {"binary PBM", Bytes().text("P4\n10 1\n").bytes({0xA0, 0x40}).get(), 1,
       {kBlack, kWhite, kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack}},
      {"binary PGM, 16 bits", Bytes().text("P5 2 1 65535\n").bytes({0x80, 0x00, 0xFF, 0xFF}).get(), 8, {Grey(128), Grey(255)}},
      {"binary PGM, sample above the maximum", Bytes().text("P5 2 1 100\n").bytes({50, 200}).get(), 8, {Grey(128), Grey(255)}},
      {"binary PPM", Bytes().text("P6\n1 1\n255\n").bytes({1, 2, 3}).get(), 24, {{3, 2, 1, 0}}},
  };
  for (const Case& c : cases) {
    const DecodeResult result = DecodePnm(c.bytes);
    // A failed decode ends the test here, before its image is read.
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error;
    EXPECT_EQ(result.image.bpp, c.bpp) << c.name;
    EXPECT_EQ(Row(result.image, 0), c.firstRow) << c.name;
  }
}

// Compares the whole error text, so rewording a message in the decoder means changing it here too.
TEST(DecodePnm, NamesWhatIsWrongWithABrokenHeader) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The last case needs 2 x 2 x 3 = 12 sample bytes and holds 3.
  const Case cases[] = {
      {"P5\n2 x\n255\n", "PNM: the file's height is not a number."},
      {"P5\n2 1\n0\n\x01\x02", "PNM: the file's maximum value is 0."},
      {"P5\n2 1\n70000\n", "PNM: the file's maximum value is too large."},
      {"P1\n2 1\n0 2", "PNM: the plain PBM file holds a character other than 0 and 1 in its pixels."},
      {"P6\n2 2\n255\n\x01\x02\x03", "PNM: the file is truncated or corrupt."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodePnm(std::vector<std::uint8_t>(c.text.begin(), c.text.end())).error, c.error) << c.text;
}

TEST(EncodePnm, WritesPbmForBlackAndWhitePgmForGreysAndPpmOtherwise) {
  // Only pixel 0 gets index 1. With white as entry 0, that is one black pixel followed by nine
  // white ones.
  Raster whiteFirst = test::PatternRaster(10, 1, 1);
  whiteFirst.palette = {kWhite, kBlack};
  for (std::int32_t x = 0; x < 10; ++x) SetPixelIndex(whiteFirst, x, 0, x == 0 ? 1 : 0);
  // The indices stay the same and only the palette is swapped, so the written bits must follow the
  // colours: 0 and then nine 1s, which is 0x7F 0xC0.
  Raster blackFirst = whiteFirst;
  blackFirst.palette = {kBlack, kWhite};
  Raster grey = test::PatternRaster(2, 1, 8);
  // The greys differ from their indices, so the expected bytes 7 and 9 show that colours are
  // written, not the indices 0 and 1.
  grey.palette[0] = Grey(7);
  grey.palette[1] = Grey(9);
  SetPixelIndex(grey, 0, 0, 0);
  SetPixelIndex(grey, 1, 0, 1);
  // Fills the other entries with greys too, leaving no colour in the palette.
  for (std::size_t i = 2; i < 256; ++i) grey.palette[i] = Grey(static_cast<std::uint8_t>(i));
  Raster colour = test::PatternRaster(1, 1, 24);
  SetPixelColour(colour, 0, 0, 1, 2, 3);

  struct Case {
    const char* name;
    Raster image;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      // 1 is black in PBM; the bits after the tenth pixel stay 0.
      {"white first", whiteFirst, Bytes().text("P4\n10 1\n").bytes({0x80, 0x00}).get()},
      {"black first", blackFirst, Bytes().text("P4\n10 1\n").bytes({0x7F, 0xC0}).get()},
      {"grey palette", grey, Bytes().text("P5\n2 1\n255\n").bytes({7, 9}).get()},
      {"colour", colour, Bytes().text("P6\n1 1\n255\n").bytes({1, 2, 3}).get()},
  };
  for (const Case& c : cases) {
    const EncodeResult result = EncodePnm(c.image);
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_EQ(result.bytes, c.bytes) << c.name;
  }
  // A raster without pixels must be refused.
  EXPECT_FALSE(EncodePnm(Raster{}).ok());
}

}  // namespace
}  // namespace pelorin::imaging
