// Hand-made files for the small formats whose suite files leave a rule unchecked: PGX
// signs, byte orders and depths; Sun raster run escapes and its default 1-bit colours;
// WBMP bit sense; TGA colour maps addressed by 16-bit indices; the Photo CD base image;
// PCX scan lines declared shorter than the width.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/codecs/pcd_codec.h"
#include "image/codecs/pcx_codec.h"
#include "image/codecs/pgx_codec.h"
#include "image/codecs/sun_raster_codec.h"
#include "image/codecs/tga_codec.h"
#include "image/codecs/wbmp_codec.h"
#include "image/raster_access.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::Bytes;

std::vector<int> Greys(const Raster& image) {
  std::vector<int> values;
  for (std::int32_t y = 0; y < image.height; ++y)
    for (std::int32_t x = 0; x < image.width; ++x) values.push_back(PixelColour(image, x, y).red);
  return values;
}

TEST(DecodePgx, MapsSignedAndWideSamplesOntoEightBitGreys) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<int> greys;
  };
  const Case cases[] = {
      {"unsigned 8 bits", Bytes().text("PG ML + 8 3 1\n").bytes({0, 128, 255}).get(), {0, 128, 255}},
      {"no sign", Bytes().text("PG ML 8 2 1\n").bytes({1, 254}).get(), {1, 254}},
      {"signed 8 bits", Bytes().text("PG ML -8 3 1\n").bytes({0x80, 0x00, 0x7F}).get(), {0, 128, 255}},
      {"12 bits big-endian", Bytes().text("PG ML +12 2 1\n").bytes({0x0F, 0xFF, 0x08, 0x00}).get(), {255, 128}},
      {"12 bits little-endian", Bytes().text("PG LM +12 2 1\n").bytes({0xFF, 0x0F, 0x00, 0x08}).get(), {255, 128}},
      {"signed 4 bits", Bytes().text("PG ML -4 2 1\n").bytes({0xF8, 0x07}).get(), {0, 255}},
  };
  for (const Case& c : cases) {
    const DecodeResult result = DecodePgx(c.bytes);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error;
    EXPECT_EQ(Greys(result.image), c.greys) << c.name;
  }
  EXPECT_FALSE(DecodePgx(Bytes().text("PG XY 8 1 1\n").bytes({0})).ok());
  EXPECT_FALSE(DecodePgx(Bytes().text("PG ML 8 2 1\n").bytes({0})).ok());
}

std::vector<std::uint8_t> SunHeader(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t type) {
  return Bytes().u32be(0x59A66A95).u32be(width).u32be(height).u32be(depth).u32be(0).u32be(type).u32be(0).u32be(0).get();
}

TEST(DecodeSunRaster, UnpacksRunsAndEscapedLiterals) {
  // 8-bit grey, 6 x 1 padded to 6: 0x80 0 is a literal 0x80, 0x80 2 7 three 7s.
  const auto bytes = Bytes().append(SunHeader(6, 1, 8, 2)).bytes({0x80, 0x00, 0x80, 0x02, 0x07, 0x09, 0x0A}).get();
  const DecodeResult result = DecodeSunRaster(bytes);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(Greys(result.image), (std::vector<int>{0x80, 7, 7, 7, 9, 10}));
}

TEST(DecodeSunRaster, ShowsSetBitsBlackWithoutAColourMap) {
  // 3 x 1 at 1 bit: one 16-bit padded row.
  const DecodeResult result = DecodeSunRaster(Bytes().append(SunHeader(3, 1, 1, 1)).bytes({0xA0, 0x00}).get());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(Greys(result.image), (std::vector<int>{0, 255, 0}));
}

TEST(DecodeWbmp, ShowsSetBitsWhite) {
  const DecodeResult result = DecodeWbmp(Bytes().bytes({0, 0, 10, 1, 0xA0, 0x40}));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(Greys(result.image), (std::vector<int>{255, 0, 255, 0, 0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(result.image.row(0)[1] & 0x3F, 0) << "padding bits stay 0";
}

TEST(DecodeTga, LooksUpSixteenBitIndicesInALargeColourMap) {
  // 3 x 1, colour-mapped with 16-bit indices into 300 entries starting at 1; index 0 lies
  // before the map and shows black.
  Bytes b;
  b.u8(0).u8(1).u8(1).u16le(1).u16le(300).u8(24).u16le(0).u16le(0).u16le(3).u16le(1).u8(16).u8(0x20);
  for (int i = 0; i < 300; ++i) b.u8(i & 0xFF).u8(i >> 8).u8(0x55);
  b.u16le(0).u16le(1).u16le(300);
  const DecodeResult result = DecodeTga(b);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.bpp, 24);
  EXPECT_EQ(PixelColour(result.image, 0, 0), (RgbQuad{0, 0, 0, 0}));
  EXPECT_EQ(PixelColour(result.image, 1, 0), (RgbQuad{0, 0, 0x55, 0}));
  EXPECT_EQ(PixelColour(result.image, 2, 0), (RgbQuad{43, 1, 0x55, 0}));
}

// A PCX header: `bits` in `planes`, `width` x `height`, `lineBytes` a plane's scan line.
std::vector<std::uint8_t> PcxHeader(int encoding, int bits, int planes, unsigned width, unsigned height,
                                    unsigned lineBytes) {
  Bytes b;
  b.u8(0x0A).u8(5).u8(encoding).u8(bits).u16le(0).u16le(0).u16le(width - 1).u16le(height - 1);
  b.zeros(65 - b.size()).u8(planes).u16le(lineBytes);
  return b.zeros(128 - b.size()).get();
}

TEST(DecodePcx, CutsTheStreamAtTheDeclaredLineLengthWhenItIsShorterThanTheWidth) {
  // 20 pixels need 3 bytes a line; the file declares 2. The columns no byte reaches are
  // index 0, black.
  const DecodeResult mono = DecodePcx(Bytes().append(PcxHeader(0, 1, 1, 20, 2, 2)).bytes({0xFF, 0x00, 0x0F, 0xF0}).get());
  ASSERT_TRUE(mono.ok()) << mono.error;
  std::vector<int> expected;
  for (const unsigned line : {0xFF00u, 0x0FF0u})
    for (int x = 0; x < 20; ++x) expected.push_back(x < 16 && (line >> (15 - x) & 1) ? 255 : 0);
  EXPECT_EQ(Greys(mono.image), expected);

  // 24-bit, 3 pixels a line in planes of 2 bytes; the run of four 7s fills red and green.
  const DecodeResult colour =
      DecodePcx(Bytes().append(PcxHeader(1, 8, 3, 3, 1, 2)).bytes({0xC4, 0x07, 0x32, 0x3C}).get());
  ASSERT_TRUE(colour.ok()) << colour.error;
  EXPECT_EQ(PixelColour(colour.image, 0, 0), (RgbQuad{0x32, 7, 7, 0}));
  EXPECT_EQ(PixelColour(colour.image, 1, 0), (RgbQuad{0x3C, 7, 7, 0}));
  EXPECT_EQ(PixelColour(colour.image, 2, 0), (RgbQuad{0, 0, 0, 0}));

  // A byte a line cannot claim a page of 60000 x 4000 from a few hundred bytes.
  Bytes bomb;
  bomb.append(PcxHeader(1, 8, 3, 60000, 4000, 1));
  for (int i = 0; i < 200; ++i) bomb.bytes({0xFF, 0x00});
  EXPECT_NE(DecodePcx(bomb).error.find("truncated"), std::string::npos) << DecodePcx(bomb).error;
  EXPECT_FALSE(DecodePcx(Bytes().append(PcxHeader(0, 1, 1, 20, 2, 0)).zeros(8).get()).ok());
}

// A Photo CD image pack whose base image (768 x 512 at 0x30000) has the same luma and
// chroma everywhere.
std::vector<std::uint8_t> PhotoCd(std::uint8_t luma, std::uint8_t chroma1, std::uint8_t chroma2) {
  std::vector<std::uint8_t> bytes(0x30000 + 768 * 512 * 3 / 2, 0);
  std::memcpy(bytes.data() + 0x800, "PCD_IPI", 7);
  for (std::size_t pair = 0; pair < 256; ++pair) {
    std::uint8_t* p = bytes.data() + 0x30000 + pair * 768 * 3;
    std::memset(p, luma, 2 * 768);
    std::memset(p + 2 * 768, chroma1, 384);
    std::memset(p + 2 * 768 + 384, chroma2, 384);
  }
  return bytes;
}

TEST(DecodePcd, DecodesTheBaseImageFromPhotoYcc) {
  const DecodeResult grey = DecodePcd(PhotoCd(128, 156, 137));  // neutral chroma: 1.3584 x 128
  ASSERT_TRUE(grey.ok()) << grey.error;
  EXPECT_EQ(grey.image.width, 768);
  EXPECT_EQ(grey.image.height, 512);
  EXPECT_EQ(PixelColour(grey.image, 767, 511), (RgbQuad{174, 174, 174, 0}));

  const DecodeResult blue = DecodePcd(PhotoCd(60, 220, 137));  // strong blue difference
  ASSERT_TRUE(blue.ok()) << blue.error;
  const RgbQuad c = PixelColour(blue.image, 0, 0);
  EXPECT_GT(c.blue, 200);
  EXPECT_LT(c.red, 90);

  auto truncated = PhotoCd(128, 156, 137);
  truncated.resize(0x30000);
  EXPECT_EQ(DecodePcd(truncated).error, "Photo CD: the file is truncated: it ends before its base resolution image.");
  EXPECT_FALSE(DecodePcd(std::vector<std::uint8_t>(0x1000, 0)).ok());
}

}  // namespace
}  // namespace pelorin::imaging
