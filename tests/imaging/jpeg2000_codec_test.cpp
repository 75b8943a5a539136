#include "image/codecs/jpeg2000_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// OpenJPEG's own command-line decoder, its sub-sampled components repeated, as a
// netpbm image.
std::optional<test::NetpbmImage> OpenJpegOpinion(const std::string& relative) {
  const test::ScratchFolder folder;
  const std::string output = folder.quoted("opinion.pnm");
  return ConvertWith("opj_decompress -upsample -i " + QuotedPath(relative) + " -o " + output + " >/dev/null && cat " +
                     output);
}

// Allowed difference per channel: none where both decoders only scale samples; a
// little where colour is converted (YCbCr rounding; CIE L*a*b* through a colour
// management engine on one side and plain formulas on the other); more for file8,
// whose grey ICC profile OpenJPEG's tool applies and the decoder leaves alone.
int ToleranceFor(const std::string& file) {
  if (file == "file8.jp2") return 20;
  if (file == "issue559-eci-091-CIELab.jp2") return 6;
  if (file == "issue411-ycc420.jp2") return 2;
  return 0;
}

class Jpeg2000File : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(Jpeg2000File, DecodesLikeOpenJpegsToolOrFailsCleanly) {
  const ManifestRow& row = GetParam();
  const DecodeResult result = DecodeJpeg2000(ReadTestFile(row.Path()));
  if (!test::DecodesAsTheManifestSays(row, result, "JPEG 2000")) return;
  const auto expected = OpenJpegOpinion(row.Path());
  ASSERT_TRUE(expected.has_value());
  const bool grey = expected->depth == 1 || row.file == "file8.jp2";
  EXPECT_EQ(result.image.bpp, grey ? 8 : 24);
  EXPECT_TRUE(SamePixels(result.image, *expected, ToleranceFor(row.file), expected->HasAlpha()));
}

INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000File, ::testing::ValuesIn(test::ManifestRows("jp2")),
                         [](const auto& info) { return test::TestNameOf(info.param); });

// cthead1.j2k (one 8-bit component, one tile) with its image and tile size changed.
std::vector<std::uint8_t> CodestreamOfSize(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = ReadTestFile("jp2/cthead1.j2k");
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put32(8, width);    // Xsiz
  put32(12, height);  // Ysiz
  put32(24, width);   // XTsiz
  put32(28, height);  // YTsiz
  return bytes;
}

TEST(Jpeg2000Decode, RefusesBeforeDecodingWhatIsNotJpeg2000OrTooLarge) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty", {}, "JPEG 2000: not a JPEG 2000 file or code stream."},
      {"other format", ReadTestFile("png/basn0g01.png"), "JPEG 2000: not a JPEG 2000 file or code stream."},
      {"too many pixels", CodestreamOfSize(60000, 60000), "JPEG 2000: the image is too large (60000 x 60000 pixels)."},
      {"too many samples", CodestreamOfSize(12000, 12000), "JPEG 2000: the image needs too much memory to decode."},
      {"two million rows", ReadTestFile("jp2/broken.jpc"), "JPEG 2000: the image is too large (203 x 2097304 pixels)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = DecodeJpeg2000(c.bytes);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(Jpeg2000Decode, CodeStreamCutShortFailsWithOpenJpegsReason) {
  const std::vector<std::uint8_t> whole = ReadTestFile("jp2/cthead1.j2k");
  const DecodeResult result = DecodeJpeg2000({whole.begin(), whole.begin() + whole.size() / 3});
  EXPECT_FALSE(result.ok());
  EXPECT_GT(result.error.size(), std::string("JPEG 2000: ").size()) << result.error;
}

}  // namespace
}  // namespace pelorin::imaging
