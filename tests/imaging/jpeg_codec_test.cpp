/*
 * Tests DecodeJpeg and EncodeJpeg. Decoding is compared with jpegtopnm over the manifest's files,
 * then checked for resolution, refusals and truncated data, partly with edited copies of a real
 * file. Encoding has no outside reference: Gradient builds rasters whose pixels are known, and
 * these are encoded, decoded again and compared within a tolerance, because JPEG is lossy.
 */
#include "image/codecs/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/raster_access.h"
#include "support/imaging_test_support.h"
#include "image/codecs/png_codec.h"

namespace pelorin::imaging {
namespace {

using test::ConvertWith;
using test::ManifestRow;
using test::QuotedPath;
using test::ReadTestFile;
using test::SamePixels;

class JpegFile : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(JpegFile, DecodesLikeNetpbmOrFailsCleanly) {
  const ManifestRow& row = GetParam();
  const DecodeResult result = DecodeJpeg(ReadTestFile(row.Path()));
  if (row.file == "monkey12.jpg") {
    // Debian's libjpeg-turbo decodes 8-bit samples only.
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, "JPEG: samples of more than 8 bits (12-bit JPEG) are not supported.");
    return;
  }
  if (!test::DecodesAsTheManifestSays(row, result, "JPEG")) return;
  // PNM output has no alpha channel here, hence compareAlpha is false below; a depth of 1 means
  // grey, which must decode to 8 bits.
  const auto expected = ConvertWith("jpegtopnm " + QuotedPath(row.Path()));
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(result.image.bpp, expected->depth == 1 ? 8 : 24);
  // The same library decodes both; only the CMYK conversion is done separately.
  const int tolerance = row.file == "hopper_cmyk.jpg" ? 1 : 0;
  EXPECT_TRUE(SamePixels(result.image, *expected, tolerance, /*compareAlpha=*/false));
}

INSTANTIATE_TEST_SUITE_P(Files, JpegFile, ::testing::ValuesIn(test::ManifestRows("jpeg")),
                         [](const auto& info) { return test::TestNameOf(info.param); });

TEST(JpegDecode, ResolutionComesFromTheJfifDensityElseFromExif) {
  struct Case {
    const char* file;
    double xdpi;
    double ydpi;
    bool fromFile;
  };
  // A density per centimetre is multiplied by 2.54, so 1 and 2 give 2.54 and 5.08, and 200 gives
  // 508. hopper.jpg and testorig.jpg both end at 96, and only fromFile tells a stored 96 from the
  // default.
  const Case cases[] = {
      {"hopper.jpg", 96, 96, true},             // dots per inch
      {"pil_sample_rgb.jpg", 72, 72, true},     // dots per inch
      {"jfif_unit_cm.jpg", 2.54, 5.08, true},   // dots per centimetre
      {"testorig.jpg", 96, 96, false},          // aspect ratio only
      {"photoshop-200dpi.jpg", 200, 200, true}, // no JFIF segment: EXIF, per inch
      {"exif-200dpcm.jpg", 508, 508, true},     // EXIF per centimetre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const DecodeResult result = DecodeJpeg(ReadTestFile(std::string("jpeg/") + c.file));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_DOUBLE_EQ(result.image.xdpi, c.xdpi);
    EXPECT_DOUBLE_EQ(result.image.ydpi, c.ydpi);
    EXPECT_EQ(result.image.xdpiFromFile, c.fromFile);
    EXPECT_EQ(result.image.ydpiFromFile, c.fromFile);
  }
}

TEST(JpegDecode, PngContentUnderAJpegNameIsRefusedHereAndReadByThePngDecoder) {
  const std::vector<std::uint8_t> bytes = ReadTestFile("misnamed/D01.jpg");
  const DecodeResult asJpeg = DecodeJpeg(bytes);
  EXPECT_FALSE(asJpeg.ok());
  EXPECT_EQ(asJpeg.error, "JPEG: not a JPEG file.");
  const DecodeResult asPng = DecodePng(bytes);
  ASSERT_TRUE(asPng.ok()) << asPng.error;
  // The png: prefix makes ImageMagick read the file as PNG whatever its suffix says.
  const auto expected = ConvertWith("/usr/bin/convert png:" + QuotedPath("misnamed/D01.jpg") + " pam:-");
  ASSERT_TRUE(expected.has_value());
  EXPECT_TRUE(SamePixels(asPng.image, *expected, 0, true));
}

// testorig.jpg with its frame header claiming another size.
std::vector<std::uint8_t> WithFrameSize(std::uint16_t width, std::uint16_t height) {
  std::vector<std::uint8_t> bytes = ReadTestFile("jpeg/testorig.jpg");
  // Looks for the baseline frame header, FF C0. After the marker come two length bytes and one
  // precision byte, so the height is at i + 5 and the width at i + 7, high byte first: 65000 is
  // 0xFDE8 and is written as FD, E8. The bound keeps i + 8 inside the file, and without a match
  // the bytes come back unchanged.
  for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<std::uint8_t>(height);
      bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return bytes;
}

TEST(JpegDecode, BrokenInputGivesAnErrorNamingTheProblem) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* errorPart;
  };
  const std::vector<std::uint8_t> original = ReadTestFile("jpeg/testorig.jpg");
  // 65000 is below libjpeg's own limit of 65500 a side, so it is the product, 4,225,000,000
  // pixels, that has to be refused. Where only the prefix is listed, the rest of the wording is
  // left open.
  const Case cases[] = {
      {"empty", {}, "not a JPEG file"},
      {"only the start marker", {0xFF, 0xD8, 0xFF}, "JPEG: "},
      {"header cut short", {original.begin(), original.begin() + 300}, "JPEG: "},
      {"too many pixels", WithFrameSize(65000, 65000), "too large"},
      {"zero width", WithFrameSize(0, 100), "JPEG: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ExpectDecodeFailure(DecodeJpeg(c.bytes), c.errorPart);
  }
}

TEST(JpegDecode, DataCutShortFailsButKeepsThePartRead) {
  const std::vector<std::uint8_t> original = ReadTestFile("jpeg/testorig.jpg");
  const DecodeResult result = DecodeJpeg({original.begin(), original.begin() + original.size() / 2});
  // libjpeg reports an early end of data as a warning and carries on, so the decoder has to turn
  // that warning into this error while keeping the picture at its full declared size.
  EXPECT_EQ(result.error, "JPEG: the file is truncated or corrupt (Premature end of JPEG file).");
  ASSERT_TRUE(result.partial());
  EXPECT_EQ(result.image.width, 227);
  EXPECT_EQ(result.image.height, 149);
}

// Builds a 48 x 32 checkerboard of 16 x 16 blocks; greyPalette has no effect at 24 bits. The two
// resolutions differ so that swapped axes would show.
Raster Gradient(int bpp, bool greyPalette) {
  Raster image;
  image.width = 48;
  image.height = 32;
  image.bpp = bpp;
  image.xdpi = 300;
  image.ydpi = 200;
  // The 1-bit and 4-bit cases below OR their bits into place, so the rows must start at zero.
  image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
  const int entries = bpp <= 8 ? 1 << bpp : 0;
  for (int i = 0; i < entries; ++i) {
    // Spreads the entries from 0 to 255: with 16 of them, i * 255 / 15 is i * 17, so indices 3 and
    // 12 become 51 and 204. At 24 bits there are no entries and the division is not reached.
    const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    image.palette.push_back(greyPalette ? RgbQuad{level, level, level, 0}
                                        : RgbQuad{level, static_cast<std::uint8_t>(255 - level), 128, 0});
  }
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = image.row(y);
    for (int x = 0; x < image.width; ++x) {
      // Flat blocks as large as a colour JPEG's chroma cells survive nearly unchanged.
      const int block = (x / 16 + y / 16) % 2;
      switch (bpp) {
        case 1:
          // The leftmost pixel is the highest bit: x = 17 goes to byte 2, shifted by 7 - 1 = 6.
          row[x / 8] |= static_cast<std::uint8_t>(block << (7 - x % 8));
          break;
        case 4:
          row[x / 2] |= static_cast<std::uint8_t>((block ? 12 : 3) << (x % 2 == 0 ? 4 : 0));
          break;
        case 8:
          row[x] = block ? 200 : 40;
          break;
        default:
          row[3 * x] = block ? 30 : 220;
          row[3 * x + 1] = 128;
          row[3 * x + 2] = block ? 250 : 10;
      }
    }
  }
  return image;
}

TEST(JpegRoundTrip, EveryDepthComesBackCloseInGreyOrColour) {
  struct Case {
    int bpp;
    bool greyPalette;
    int decodedBpp;
  };
  // A grey palette must come back as 8-bit grey whatever the source depth; a coloured one, or
  // 24-bit pixels, as 24 bits.
  const Case cases[] = {{1, true, 8}, {4, true, 8}, {8, true, 8}, {4, false, 24}, {8, false, 24}, {24, false, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bpp << (c.greyPalette ? " grey" : " colour"));
    const Raster image = Gradient(c.bpp, c.greyPalette);
    const EncodeResult encoded = EncodeJpeg(image, 95);
    ASSERT_TRUE(encoded.ok()) << encoded.error;
    const DecodeResult decoded = DecodeJpeg(encoded.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.bpp, c.decodedBpp);
    EXPECT_EQ(decoded.image.width, image.width);
    EXPECT_EQ(decoded.image.height, image.height);
    EXPECT_DOUBLE_EQ(decoded.image.xdpi, 300);
    EXPECT_DOUBLE_EQ(decoded.image.ydpi, 200);
    // Inside each flat block, away from the edges that chroma upsampling blends.
    int worst = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // Keeps offsets 4 to 11 of each 16-pixel block, its middle 8 x 8 pixels.
        if (x % 16 < 4 || x % 16 > 11 || y % 16 < 4 || y % 16 > 11) continue;
        const RgbQuad got = PixelColour(decoded.image, x, y);
        const RgbQuad want = PixelColour(image, x, y);
        worst = std::max(
            {worst, std::abs(got.red - want.red), std::abs(got.green - want.green), std::abs(got.blue - want.blue)});
      }
    }
    EXPECT_LE(worst, 8);
  }
}

TEST(JpegEncode, QualityTradesSizeAndIsChecked) {
  Raster image = Gradient(24, false);
  for (int y = 0; y < image.height; ++y) {
    // Replaces the flat blocks with values that jump by 31 from byte to byte, wrapping at 256,
    // which leaves fine detail for the quality setting to act on.
    for (int i = 0; i < image.width * 3; ++i) image.row(y)[i] = static_cast<std::uint8_t>(i * 31 + y * 17);
  }
  const EncodeResult low = EncodeJpeg(image, 10);
  const EncodeResult high = EncodeJpeg(image, 100);
  ASSERT_TRUE(low.ok() && high.ok());
  EXPECT_LT(low.bytes.size(), high.bytes.size());
  for (int quality : {0, 101}) {
    const EncodeResult refused = EncodeJpeg(image, quality);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("quality"), std::string::npos) << refused.error;
  }
  Raster noPalette = Gradient(8, true);
  // Leaves 255 entries, while an 8-bit index can name 256.
  noPalette.palette.pop_back();
  EXPECT_FALSE(EncodeJpeg(noPalette).ok());
  EXPECT_FALSE(EncodeJpeg(Raster{}).ok());
}

}  // namespace
}  // namespace pelorin::imaging
