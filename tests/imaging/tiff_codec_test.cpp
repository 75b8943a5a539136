/*
 * Checks TIFF decoding, page counting and encoding against sources other than the codec itself.
 * Files from the manifest are decoded and compared with what netpbm, ImageMagick or libtiff's
 * tools make of them, while small TIFFs assembled byte by byte cover padding bits, size limits and
 * cut data. The encoder is tested by decoding its pages again and by letting tiffinfo and
 * tifftopnm read its output. The comparisons run those tools through the shell while the test
 * runs, so a missing tool shows up as a failed comparison rather than a skipped test.
 */
#include "image/codecs/tiff_codec.h"

#include <gtest/gtest.h>

#include <map>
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

// The depth each valid file decodes to: bilevel stays 1 bit, palette and grey keep
// their indices (8 bits for 16-bit grey), everything else is 24 bits.
const std::map<std::string, int>& ExpectedBpp() {
  // Keyed by the bare file name, as ManifestRow::file holds it. A manifest file that gets as far
  // as the depth check without an entry here fails, so adding a valid file to the manifest means
  // adding its depth too.
  static const std::map<std::string, int> depths = {
      {"32bpp-None.tiff", 24},
      {"big_grayscale.tiff", 8},
      {"copyleft.tiff", 24},
      {"custom_dir_EXIF_GPS.tiff", 24},
      {"g3test.tif", 1},
      {"g4-fillorder-test.tif", 1},
      {"g4-multi.tiff", 1},
      {"g4_orientation_6.tif", 1},
      {"hopper_g4.tif", 1},
      {"logluv-3c-16b.tiff", 24},
      {"lzw-single-strip.tiff", 1},
      {"minisblack-1c-8b.tiff", 8},
      {"minisblack-2c-8b-alpha.tiff", 24},
      {"miniswhite-1c-1b.tiff", 1},
      {"mono_orientation_1.tiff", 1},
      {"mono_orientation_5.tiff", 1},
      {"ojpeg_chewey_subsamp21_multi_strip.tiff", 24},
      {"ojpeg_single_strip_no_rowsperstrip.tiff", 24},
      {"palette-1c-1b.tiff", 1},
      {"palette-1c-8b.tiff", 8},
      {"quad-tile.jpg.tiff", 24},
      {"test_float64_predictor2_be_lzw.tif", 8},
      {"test_two_ifds.tif", 8},
      {"tiff_tiled_planar_lzw.tiff", 24},
      {"tiff_with_subifd_chain.tif", 8},
      {"webp_lossless_rgba_alpha_fully_opaque.tif", 24},
      {"tiled_mono.tiff", 1},
  };
  return depths;
}

// The second opinion on a TIFF file: netpbm's tifftopnm, which turns pages as their
// Orientation tag says as the decoder does; ImageMagick where netpbm cannot read the
// layout or alpha matters; libtiff's tiff2rgba (to a plain RGBA file read by
// tifftopnm) where neither reads it.
std::optional<test::NetpbmImage> SecondOpinion(const std::string& relative, bool alpha) {
  // With alpha, netpbm is skipped and the empty optional leads straight to ImageMagick. Otherwise
  // a tool that writes nothing to standard output gives no image, which is what moves on to the
  // next tool; exit statuses play no part.
  auto image = alpha ? std::nullopt : ConvertWith("tifftopnm -byrow " + QuotedPath(relative));
  // The [0] picks the first page, the one DecodeTiff returns by default. It goes inside the quotes
  // so that the shell does not take the brackets for a file name pattern.
  if (!image) image = ConvertWith("/usr/bin/convert " + QuotedPath(relative + "[0]") + " pam:-");
  if (!image) {
    // The folder has to outlive both commands. The image is parsed into memory before the block
    // ends and the folder is removed.
    const test::ScratchFolder folder;
    const std::string rgba = folder.quoted("rgba.tif");
    image = ConvertWith("tiff2rgba -c none " + QuotedPath(relative) + " " + rgba + " && tifftopnm " + rgba);
  }
  return image;
}

// Carries one manifest row per test, so each file passes or fails under its own name.
class TiffFile : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(TiffFile, DecodesLikeTheToolsOrFailsCleanly) {
  const ManifestRow& row = GetParam();
  const DecodeResult result = DecodeTiff(ReadTestFile(row.Path()));
  // A false return ends the test here; depth and pixels are compared only for the rows the helper
  // lets through.
  if (!test::DecodesAsTheManifestSays(row, result, "TIFF")) return;
  // Comes before the lookup because at() throws on a missing key, which would hide the name of the
  // file that lacks an entry.
  ASSERT_EQ(ExpectedBpp().count(row.file), 1u) << "no expected depth for " << row.file;
  EXPECT_EQ(result.image.bpp, ExpectedBpp().at(row.file));
  // ImageMagick drops the alpha plane of this file; AssociatedAlphaInSeparatePlanes checks it.
  if (row.file == "minisblack-2c-8b-alpha.tiff") return;
  // The decoded image itself decides whether alpha is compared, and with that which tool gives the
  // second opinion.
  const bool alpha = !result.image.alpha.empty();
  const auto expected = SecondOpinion(row.Path(), alpha);
  ASSERT_TRUE(expected.has_value());
  EXPECT_TRUE(SamePixels(result.image, *expected, 1, alpha));
}

// Test names must be unique, and TestNameOf turns punctuation into underscores: files named
// a-b.tif and a_b.tif would both become a_b_tif and clash.
INSTANTIATE_TEST_SUITE_P(Files, TiffFile, ::testing::ValuesIn(test::ManifestRows("tiff")),
                         [](const auto& info) { return test::TestNameOf(info.param); });

// libtiff counts the bytes of a strip that starts past the end of the file as a
// negative number printed unsigned; the message says what that means instead.
TEST(TiffDecode, AStripPastTheEndIsReportedAsTruncatedOrCorrupt) {
  const DecodeResult result = DecodeTiff(ReadTestFile("tiff/crash-0c7e0e8e11ce787078f00b5b0ca409a167f070e0.tif"));
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error.find("truncated or corrupt"), std::string::npos) << result.error;
  // These are the leading digits of 2^64 = 18446744073709551616, so a small negative count printed
  // as an unsigned 64-bit number would begin with them.
  EXPECT_EQ(result.error.find("1844674407"), std::string::npos) << result.error;
}

TEST(TiffDecode, AssociatedAlphaInSeparatePlanes) {
  // Grey and premultiplied alpha in two PackBits planes. Row 32 of the planes holds
  // grey 0, 1, 35 and alpha 0, 1, 54 at x = 8, 9, 10.
  const DecodeResult result = DecodeTiff(ReadTestFile("tiff/minisblack-2c-8b-alpha.tiff"));
  ASSERT_TRUE(result.ok()) << result.error;
  const Raster& image = result.image;
  ASSERT_EQ(image.bpp, 24);
  ASSERT_EQ(image.alpha.size(), 64u * 64u);
  // Alpha is one byte per pixel with no row padding, so x = 8 in row 32 is at 32 * 64 + 8 = 2056.
  EXPECT_EQ(image.alpha[32 * 64 + 8], 0);
  EXPECT_EQ(image.alpha[32 * 64 + 9], 1);
  EXPECT_EQ(image.alpha[32 * 64 + 10], 54);
  // The premultiplication is undone: 1 * 255 / 1 = 255. At x = 8 alpha is 0 and there is nothing
  // to divide by, so only the alpha of that pixel is checked.
  EXPECT_EQ(PixelColour(image, 9, 32), (RgbQuad{255, 255, 255, 0}));
  EXPECT_EQ(PixelColour(image, 10, 32), (RgbQuad{165, 165, 165, 0}));  // 35 * 255 / 54
}

TEST(TiffDecode, BilevelKeepsBlackAsThePhotometricSays) {
  const DecodeResult whiteIsZero = DecodeTiff(ReadTestFile("tiff/miniswhite-1c-1b.tiff"));
  ASSERT_TRUE(whiteIsZero.ok()) << whiteIsZero.error;
  // For a min-is-white file, index 0 is white: the meaning of the bits is carried by the order of
  // the palette.
  EXPECT_EQ(whiteIsZero.image.palette, (std::vector<RgbQuad>{{255, 255, 255, 0}, {0, 0, 0, 0}}));
  const DecodeResult palette = DecodeTiff(ReadTestFile("tiff/palette-1c-1b.tiff"));
  ASSERT_TRUE(palette.ok()) << palette.error;
  EXPECT_EQ(palette.image.bpp, 1);
}

// An uncompressed little-endian bilevel TIFF, 13 pixels wide and 2 rows high, whose
// stored rows are all ones, the 3 bits past the last pixel included.
std::vector<std::uint8_t> BilevelWithSetPadding(std::uint16_t photometric) {
  std::vector<std::uint8_t> file = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&file](std::uint32_t v) { file.insert(file.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  // Each row is tag, type (3 is a 16-bit value, 4 a 32-bit one) and value, in the ascending tag
  // order that TIFF asks for. A row of 13 pixels takes 2 bytes, so the single strip of 2 rows
  // holds 4.
  const std::uint32_t tags[][3] = {{256, 3, 13}, {257, 3, 2}, {258, 3, 1}, {259, 3, 1}, {262, 3, photometric},
                                   {273, 4, 0},  {278, 3, 2}, {279, 4, 4}};
  // The pixels follow the header (8), the entry count (2), eight entries of 12 bytes and the
  // offset of the next directory (4), at byte 110. Adding a tag changes this sum and the count
  // written below.
  const std::uint32_t pixelsAt = 8 + 2 + 8 * 12 + 4;
  put16(8);
  for (const auto& tag : tags) {
    put16(tag[0]);
    put16(tag[1]);
    put32(1);
    // Tag 273, the strip offset, has only a placeholder in the table. Writing 16-bit values as 32
    // bits works because the low half comes first in little-endian order, where a reader looks for
    // it.
    put32(tag[0] == 273 ? pixelsAt : tag[2]);
  }
  // A next-directory offset of 0 ends the chain, so the file has one page.
  put32(0);
  file.insert(file.end(), 4, 0xFF);
  return file;
}

TEST(TiffDecode, BilevelRowsComeWithClearPadding) {
  // Both photometrics must give the same bits, as the stored ones are kept and not inverted.
  for (const std::uint16_t photometric : {0, 1}) {
    SCOPED_TRACE(photometric);
    const DecodeResult result = DecodeTiff(BilevelWithSetPadding(photometric));
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.image.bpp, 1);
    ASSERT_EQ(result.image.width, 13);
    for (int y = 0; y < 2; ++y) {
      const std::uint8_t* row = result.image.row(y);
      EXPECT_EQ(row[0], 0xFF);
      EXPECT_EQ(row[1], 0xF8);  // pixels 8 to 12; the padding bits are 0
      EXPECT_EQ(row[2], 0);
      EXPECT_EQ(row[3], 0);
    }
  }
}

TEST(TiffDecode, ResolutionHonoursItsUnit) {
  struct Case {
    const char* file;
    double xdpi;
    double ydpi;
  };
  const Case cases[] = {
      {"g3test.tif", 204, 98},                        // inches
      {"hopper_g4.tif", 37.79 * 2.54, 37.79 * 2.54},  // centimetres
      {"minisblack-1c-8b.tiff", 96, 96},              // none given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const DecodeResult result = DecodeTiff(ReadTestFile(std::string("tiff/") + c.file));
    ASSERT_TRUE(result.ok()) << result.error;
    // The tolerance is tight on purpose: 37.79 per centimetre is 95.987 dpi, which is 0.013 away
    // from the 96 given to a file without a resolution, so the two cannot be mistaken for each
    // other.
    EXPECT_NEAR(result.image.xdpi, c.xdpi, 0.01);
    EXPECT_NEAR(result.image.ydpi, c.ydpi, 0.01);
  }
}

TEST(TiffDecode, OrientationTurnsThePage) {
  // Stored 88 wide and 590 high, shown with row 0 on the right: 590 wide, 88 high,
  // with the resolution swapped along.
  const DecodeResult result = DecodeTiff(ReadTestFile("tiff/g4_orientation_6.tif"));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.width, 590);
  EXPECT_EQ(result.image.height, 88);
}

TEST(TiffPages, CountedAndChosenByIndex) {
  const std::vector<std::uint8_t> multi = ReadTestFile("tiff/g4-multi.tiff");
  EXPECT_EQ(CountTiffPages(multi), 3);
  EXPECT_EQ(CountTiffPages(ReadTestFile("tiff/test_two_ifds.tif")), 2);
  EXPECT_EQ(CountTiffPages(ReadTestFile("tiff/hopper_g4.tif")), 1);
  // The directories of this file form a loop, so the point is that counting ends and finds a page;
  // the exact number is left open.
  EXPECT_GE(CountTiffPages(ReadTestFile("tiff/test_ifd_loop_to_first.tif")), 1);
  EXPECT_EQ(CountTiffPages(ReadTestFile("png/basn0g01.png")), 0);
  EXPECT_EQ(CountTiffPages({}), 0);

  DecodeOptions second;
  // Page indices start at 0, both here and in ImageMagick's [1] below, while error messages count
  // from 1: index 3 of this three-page file is reported as page 4.
  second.pageIndex = 1;
  const DecodeResult page = DecodeTiff(multi, second);
  ASSERT_TRUE(page.ok()) << page.error;
  const auto expected = ConvertWith("/usr/bin/convert " + QuotedPath("tiff/g4-multi.tiff[1]") + " pam:-");
  ASSERT_TRUE(expected.has_value());
  EXPECT_TRUE(SamePixels(page.image, *expected, 0, false));
  const DecodeResult first = DecodeTiff(multi);
  ASSERT_TRUE(first.ok()) << first.error;
  // Shows that the index has an effect: a decoder that ignored it would return the same pixels
  // twice.
  EXPECT_NE(first.image.pixels, page.image.pixels);

  DecodeOptions missing;
  missing.pageIndex = 3;
  const DecodeResult none = DecodeTiff(multi, missing);
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(none.error, "TIFF: the file has no page 4.");
}

TEST(TiffDecode, LibtiffMessagesGoIntoTheErrorTextAndNowhereElse) {
  ::testing::internal::CaptureStderr();
  const DecodeResult failed = DecodeTiff(ReadTestFile("tiff/testfax3_bug54_1dnoEOL.tif"));
  const DecodeResult warned = DecodeTiff(ReadTestFile("tiff/crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif"));
  const DecodeResult missing = DecodeTiff(ReadTestFile("tiff/seek_too_large.tif"));
  // The three decodes above, one of them successful with a warning, all ran under the capture, so
  // anything libtiff printed itself would appear here.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.error.find("Fax3Decode1D: Premature EOL"), std::string::npos) << failed.error;
  EXPECT_TRUE(warned.ok()) << warned.error;  // unsorted tags are only warned about
  EXPECT_EQ(missing.error, "TIFF: the file is truncated or corrupt.");  // its directory lies past the end
}

// A little-endian TIFF of one 8-bit grey strip with the given size and no more than
// `dataBytes` bytes of pixel data.
std::vector<std::uint8_t> GreyTiff(std::uint32_t width, std::uint32_t height, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&](std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto put32 = [&](std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v));
    put16(static_cast<std::uint16_t>(v >> 16));
  };
  const std::uint32_t dataOffset = 8 + 2 + 8 * 12 + 4;
  // Tag and type, matched by position with the values below. Width and height use the 32-bit type
  // so that sizes above 65535, such as 70000, can be written.
  const std::uint16_t entries[][2] = {{256, 4}, {257, 4}, {258, 3}, {259, 3}, {262, 3}, {273, 4}, {278, 4}, {279, 4}};
  // Rows per strip equals the height, which puts the whole image in one strip. Its byte count is
  // what is really stored, even when width * height asks for more.
  const std::uint32_t values[] = {width, height, 8, 1, 1, dataOffset, height, dataBytes};
  put16(8);
  for (int i = 0; i < 8; ++i) {
    put16(entries[i][0]);
    put16(entries[i][1]);
    put32(1);
    if (entries[i][1] == 3) {
      // A 16-bit value fills the first half of the 4-byte value field; the zero after it keeps the
      // entry at 12 bytes.
      put16(static_cast<std::uint16_t>(values[i]));
      put16(0);
    } else {
      put32(values[i]);
    }
  }
  put32(0);
  bytes.resize(bytes.size() + dataBytes, 0x80);
  return bytes;
}

TEST(TiffDecode, BrokenInputGivesAnErrorNamingTheProblem) {
  const std::vector<std::uint8_t> good = GreyTiff(16, 4, 64);
  // The unbroken file must decode, or the failures below would prove nothing about what was
  // changed in each case.
  ASSERT_TRUE(DecodeTiff(good).ok()) << DecodeTiff(good).error;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* errorPart;
  };
  // The cut at 20 bytes leaves the header, the entry count and 10 of the 12 bytes of the first
  // entry. The oversized files hold only 16 bytes of pixels, yet the error has to name the size
  // and not the lack of data.
  const Case cases[] = {
      {"empty", {}, "TIFF: not a TIFF file."},
      {"other format", ReadTestFile("png/basn0g01.png"), "TIFF: not a TIFF file."},
      {"directory cut off", {good.begin(), good.begin() + 20}, "TIFF: "},
      {"too wide", GreyTiff(70000, 1, 16), "too large"},
      {"too many pixels", GreyTiff(60000, 60000, 16), "too large"},
      {"strip cut short", GreyTiff(16, 4, 10), "TIFF: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ExpectDecodeFailure(DecodeTiff(c.bytes), c.errorPart);
  }
}

TEST(TiffRoundTrip, AllPagesInOneFileComeBackWithTheirColours) {
  const RgbQuad black{0, 0, 0, 0};
  const RgbQuad white{255, 255, 255, 0};
  std::vector<Raster> pages = {
      test::PatternRaster(77, 41, 1, {black, white}),  // dark colour at index 0
      test::PatternRaster(64, 30, 1, {white, black}),  // dark colour at index 1
      test::PatternRaster(33, 17, 4),
      test::PatternRaster(50, 9, 8),
      test::PatternRaster(21, 14, 24),
  };
  Raster withAlpha = test::PatternRaster(19, 8, 24);
  // One alpha byte per pixel; the values wrap at 256, so neighbours differ.
  for (int i = 0; i < 19 * 8; ++i) withAlpha.alpha.push_back(static_cast<std::uint8_t>(i * 11));
  pages.push_back(withAlpha);
  Raster indexedAlpha = test::PatternRaster(10, 6, 4);
  indexedAlpha.alpha.assign(60, 77);
  pages.push_back(indexedAlpha);

  const EncodeResult encoded = EncodeTiff(pages);
  ASSERT_TRUE(encoded.ok()) << encoded.error;
  ASSERT_EQ(CountTiffPages(encoded.bytes), static_cast<int>(pages.size()));
  // The last page goes in with 4 bits and alpha and comes back with 24 bits. That is why colours
  // are compared below and not stored pixels.
  const int decodedBpp[] = {1, 1, 4, 8, 24, 24, 24};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    DecodeOptions options;
    options.pageIndex = static_cast<int>(i);
    const DecodeResult decoded = DecodeTiff(encoded.bytes, options);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.bpp, decodedBpp[i]);
    EXPECT_TRUE(test::SameColours(decoded.image, pages[i], /*compareAlpha=*/true));
    // A page without alpha must not gain a plane on the way, nor one with alpha lose it.
    EXPECT_EQ(decoded.image.alpha.empty(), pages[i].alpha.empty());
    EXPECT_NEAR(decoded.image.xdpi, 300, 0.01);
    EXPECT_NEAR(decoded.image.ydpi, 150, 0.01);
  }
}

TEST(TiffEncode, BilevelPagesAreGroup4MinIsWhiteThatOtherReadersAgreeWith) {
  const RgbQuad black{0, 0, 0, 0};
  const RgbQuad white{255, 255, 255, 0};
  // The file is expected to be min-is-white for both palettes. With black at index 0 the stored
  // bits therefore have to be the inverse of the page's.
  for (const auto& palette : {std::vector<RgbQuad>{black, white}, std::vector<RgbQuad>{white, black}}) {
    const Raster page = test::PatternRaster(77, 41, 1, palette);
    const EncodeResult encoded = EncodeTiff(std::vector<Raster>{page});
    ASSERT_TRUE(encoded.ok()) << encoded.error;
    const test::ScratchFolder folder;
    test::WriteBytes(folder.file("g4.tif"), encoded.bytes);
    const std::string info = test::OutputOf("tiffinfo " + folder.quoted("g4.tif"));
    EXPECT_NE(info.find("CCITT Group 4"), std::string::npos) << info;
    EXPECT_NE(info.find("min-is-white"), std::string::npos) << info;
    const auto expected = ConvertWith("tifftopnm " + folder.quoted("g4.tif"));
    ASSERT_TRUE(expected.has_value());
    // Compares with the page that went in, not with our own decoding, so that matching mistakes in
    // encoder and decoder cannot cancel out.
    EXPECT_TRUE(SamePixels(page, *expected, 0, false));
  }
}

TEST(TiffEncode, RefusesNoPagesAndInconsistentPages) {
  EXPECT_EQ(EncodeTiff({}).error, "TIFF: there is no page to write");
  Raster broken = test::PatternRaster(4, 4, 8);
  // An 8-bit page needs 256 palette entries.
  broken.palette.resize(3);
  // The sound page comes first, so the error must point to the right page, counted from 1, and one
  // bad page fails the whole call.
  const EncodeResult result = EncodeTiff(std::vector<Raster>{test::PatternRaster(8, 8, 1), broken});
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, "TIFF: page 2: the palette is incomplete");
}

}  // namespace
}  // namespace pelorin::imaging
