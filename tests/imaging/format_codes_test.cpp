// The format table: the extension table by which the viewer picks a format code, the
// path scan that finds the extension, the decoder behind each code, and the encoders.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/gif_codec.h"
#include "image/codecs/ico_codec.h"
#include "image/codecs/jpeg2000_codec.h"
#include "image/codecs/jpeg_codec.h"
#include "image/codecs/pcx_codec.h"
#include "image/codecs/pgx_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/pnm_codec.h"
#include "image/codecs/sun_raster_codec.h"
#include "image/codecs/tga_codec.h"
#include "image/codecs/tiff_codec.h"
#include "image/codecs/wbmp_codec.h"
#include "image/format_codes.h"
#include "image/image_formats.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

// Follows a path to the function that reads it: ExtensionOf cuts out the extension,
// FormatCodeForExtension turns it into a number and DecoderForFormatCode maps the number to a
// decoder, with 0 and null as the answers for no match. The later tests walk the rows of
// ImageFormats, first for consistency, then by encoding pattern pages and decoding them with the
// same row's decoder. Those walks take their cases from the table itself, so a new row is tested
// without editing them.
TEST(ExtensionOf, TakesEverythingAfterTheLastFullStopOfTheWholePath) {
  struct Case {
    const char* path;
    const char* extension;
  };
  const Case cases[] = {
      {"/scans/page.TIF", "TIF"},
      {"page.tiff", "tiff"},
      {"archive.tar.gz", "gz"},
      {"/scans.v2/page", "v2/page"},  // the directory's full stop counts
      {"C:\\scans.old\\page", "old\\page"},
      {"page.", ""},
      {"/scans/page", ""},
      {"", ""},
  };
  // Directory separators do not stop the scan and case is kept; without a full stop, or with one
  // at the very end, the result is empty.
  for (const Case& c : cases) EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
}

// Neither a prefix nor a longer word counts: bm and tiff2 give 0 although bmp and tiff are listed.
TEST(FormatCodeForExtension, MatchesTheWholeExtensionWithoutCase) {
  struct Case {
    const char* extension;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"bmp", 1},  {"BMP", 1},  {"gif", 2},   {"jpg", 3},   {"JPG", 3},  {"jpeg", 3},  {"png", 4},
      {"ico", 5},  {"tif", 6},  {"TIF", 6},   {"tiff", 6},  {"tga", 7},  {"pcx", 8},   {"wbmp", 9},
      {"wmf", 10}, {"emf", 10}, {"jp2", 11},  {"j2k", 11},  {"jpc", 12}, {"j2c", 12},  {"pgx", 13},
      {"pnm", 14}, {"pgm", 14}, {"ppm", 14},  {"ras", 15},  {"Ras", 15},
      // Not in the table: the content decides.
      {"pbm", 0},  {"pcd", 0},  {"tiff2", 0}, {"jpe", 0},   {"tifx", 0}, {"bm", 0},    {"v2/page", 0},
      {"", 0},     {".bmp", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCodeForExtension(c.extension), c.code) << '"' << c.extension << '"';
}

TEST(DecoderForFormatCode, GivesEachCodesDecoderAndNoneWithoutOne) {
  // The index is the format code. Codes 0 and 10 have no decoder, and 11 and 12 share one.
  const Decoder expected[] = {nullptr,   DecodeBmp,      DecodeGif,      DecodeJpeg, DecodePng,      DecodeIco,
                              DecodeTiff, DecodeTga,     DecodePcx,      DecodeWbmp, nullptr,        DecodeJpeg2000,
                              DecodeJpeg2000, DecodePgx, DecodePnm,      DecodeSunRaster};
  for (std::uint32_t code = 0; code < std::size(expected); ++code)
    EXPECT_EQ(DecoderForFormatCode(code), expected[code]) << "code " << code;
  // 16 is the first code past the end; 0xFFFFFFFF would turn into -1 if a range check treated the
  // code as signed.
  EXPECT_EQ(DecoderForFormatCode(16), nullptr);
  EXPECT_EQ(DecoderForFormatCode(0xFFFFFFFF), nullptr);
}

TEST(ImageFormats, EachCodeAndExtensionBelongsToOneRow) {
  std::set<std::uint32_t> codes;
  std::set<std::string_view> extensions;
  for (const ImageFormat& format : ImageFormats()) {
    // Rows may share the unknown code, so it is exempt from the uniqueness check.
    if (format.code != kFormatUnknown) {
      EXPECT_TRUE(codes.insert(format.code).second) << format.name;
    }
    EXPECT_FALSE(format.extensions.empty()) << format.name;
    for (const FormatExtension& extension : format.extensions) {
      EXPECT_TRUE(extensions.insert(extension.text).second) << extension.text;
      // With lower case enforced, the plain set above also rules out two entries that differ in
      // case alone.
      EXPECT_EQ(AsciiLowerCase(extension.text), extension.text);
      EXPECT_NE(extension.holds, 0u) << extension.text;
    }
    // A row has both a save description and an encoder, or neither.
    EXPECT_EQ(format.saveDescription.empty(), format.encoder == nullptr) << format.name;
  }
}

// Each encoder writes, for every kind of page its row holds, a file that the row's own
// decoder reads back at the same size; only multi-page formats take several pages.
TEST(ImageFormats, EveryEncoderWritesWhatItsRowsDecoderReads) {
  struct Kind {
    unsigned flag;
    int bpp;
  };
  const Kind kinds[] = {{kOneBitPages, 1}, {kGreyPages, 8}, {kColourPages, 24}};
  for (const ImageFormat& format : ImageFormats()) {
    if (format.encoder == nullptr) continue;
    for (const Kind& kind : kinds) {
      if ((format.holds() & kind.flag) == 0) continue;
      SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(kind.bpp) + " bits");
      // The pages differ in size, so a decoded 9 x 5 identifies the first one. The first encoder
      // call gets that page alone; the later call gets both.
      const Raster pages[] = {test::PatternRaster(9, 5, kind.bpp), test::PatternRaster(4, 3, kind.bpp)};
      const EncodeResult encoded = format.encoder(std::span(pages, 1));
      ASSERT_TRUE(encoded.ok()) << encoded.error;
      const DecodeResult decoded = format.decoder(encoded.bytes, {});
      ASSERT_TRUE(decoded.ok()) << decoded.error;
      EXPECT_EQ(decoded.image.width, 9);
      EXPECT_EQ(decoded.image.height, 5);
      EXPECT_EQ(format.encoder(std::span(pages)).ok(), format.severalPages());
    }
    EXPECT_FALSE(format.encoder({}).ok()) << format.name;
  }
}

}  // namespace
}  // namespace pelorin::imaging
