// Files whose data ends early: every decoder fails them as truncated or corrupt, and
// those that decode row by row keep the rows before the break for a caller that asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/gif_codec.h"
#include "image/codecs/jpeg_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/tiff_codec.h"
#include "image/format_codes.h"
#include "image/raster_access.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging::test {
namespace {

std::vector<std::uint8_t> Encoded(const EncodeResult& encoded) {
  EXPECT_TRUE(encoded.ok()) << encoded.error;
  return encoded.bytes;
}

std::vector<std::uint8_t> FirstPart(std::vector<std::uint8_t> bytes, double fraction) {
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
  return bytes;
}

// A page of 8 or 24 bits that compresses badly, so that a cut falls well inside its
// pixels. Its rows have no padding to keep clear (a width divisible by 4).
Raster NoisePage(std::int32_t width, std::int32_t height, int bpp) {
  Raster image = PatternRaster(width, height, bpp);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : image.pixels) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return image;
}

bool SameRow(const Raster& a, const Raster& b, std::int32_t y) {
  return a.stride() == b.stride() && std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.stride())) == 0;
}

struct TruncatedCase {
  const char* name;
  Decoder decode;
  std::vector<std::uint8_t> whole;
  bool keepsRows;  // the part before the break comes back for a caller that keeps it
  bool lossless;   // rows decoded before the break equal those of the whole file
};

TEST(TruncatedData, FailsAsTruncatedOrCorruptAndKeepsTheRowsBeforeTheBreak) {
  const Raster colour = NoisePage(256, 256, 24);
  const TruncatedCase cases[] = {
      {"JPEG", DecodeJpeg, Encoded(EncodeJpeg(colour, 90)), true, false},
      {"PNG", DecodePng, Encoded(EncodePng(colour)), true, true},
      // The encoder writes each page's directory after its pixels, so a cut file no
      // longer says how to read the pixels it holds.
      {"TIFF", DecodeTiff, Encoded(EncodeTiff(std::vector<Raster>{colour})), false, false},
      {"GIF", DecodeGif, ReadTestFile("gif/test.colors.gif"), true, true},
      {"BMP", DecodeBmp, Encoded(EncodeBmp(PatternRaster(256, 256, 8))), false, false},
  };
  for (const TruncatedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult whole = c.decode(c.whole, {});
    ASSERT_TRUE(whole.ok()) << whole.error;
    const DecodeResult cut = c.decode(FirstPart(c.whole, 0.6), {});
    EXPECT_FALSE(cut.ok());
    EXPECT_TRUE(cut.incomplete);
    EXPECT_EQ(cut.error.rfind(std::string(c.name) + ": the file is truncated or corrupt", 0), 0u) << cut.error;
    EXPECT_EQ(cut.partial(), c.keepsRows);
    if (!cut.partial()) continue;
    EXPECT_TRUE(WellFormed(cut.image));
    EXPECT_EQ(cut.image.width, whole.image.width);
    EXPECT_EQ(cut.image.height, whole.image.height);
    if (c.lossless) {
      EXPECT_TRUE(SameRow(cut.image, whole.image, 0));
    }
  }
}

// The rows whose data never came are paper, not ink.
TEST(TruncatedData, RowsAfterTheBreakAreWhite) {
  const std::vector<std::uint8_t> cut = FirstPart(Encoded(EncodePng(NoisePage(64, 512, 8))), 0.5);
  const DecodeResult result = DecodePng(cut, {});
  ASSERT_TRUE(result.partial()) << result.error;
  const RgbQuad last = PixelColour(result.image, 0, result.image.height - 1);
  const RgbQuad lightest = *std::max_element(
      result.image.palette.begin(), result.image.palette.end(), [](const RgbQuad& a, const RgbQuad& b) {
        return 299 * a.red + 587 * a.green + 114 * a.blue < 299 * b.red + 587 * b.green + 114 * b.blue;
      });
  EXPECT_EQ(last, lightest);
}

// A whole file is never marked incomplete, and a header over the size limits is named as
// too large in the wording of every format.
TEST(TruncatedData, PngOverTheSizeLimitIsTooLargeNotInvalid) {
  std::vector<std::uint8_t> bytes = Encoded(EncodePng(PatternRaster(3, 3, 24)));
  const std::uint8_t width[] = {0x00, 0x01, 0x86, 0xA0};  // 100000, big-endian, in the IHDR chunk
  std::copy(std::begin(width), std::end(width), bytes.begin() + 16);
  const DecodeResult result = DecodePng(bytes, {});
  EXPECT_EQ(result.error, "PNG: the image is too large (100000 x 3 pixels).");
  EXPECT_FALSE(result.incomplete);
}

}  // namespace
}  // namespace pelorin::imaging::test
