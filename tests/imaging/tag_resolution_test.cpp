// The resolution a file's tag gives, in each unit files use: a tag under one dot per
// inch (BMP or PNG 1 pixel per metre, TIFF 0.001 dpi) is a placeholder and reads as no
// resolution in every format alike, and an image without one is written without one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/tiff_codec.h"
#include "image/resolution_units.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

enum class Format { kBmp, kPng, kTiff };

std::vector<std::uint8_t> WrittenAs(Format format, const Raster& image) {
  switch (format) {
    case Format::kBmp:
      return EncodeBmp(image).bytes;
    case Format::kPng:
      return EncodePng(image).bytes;
    case Format::kTiff:
      return EncodeTiff({&image, 1}).bytes;
  }
  return {};
}

DecodeResult ReadAs(Format format, const std::vector<std::uint8_t>& bytes) {
  switch (format) {
    case Format::kBmp:
      return DecodeBmp(bytes);
    case Format::kPng:
      return DecodePng(bytes);
    case Format::kTiff:
      return DecodeTiff(bytes);
  }
  return {};
}

void PutTagWord(std::uint8_t* at, std::uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) at[bigEndian ? 3 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t TagWordAt(const std::uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24; }

// `bytes` (written by our encoder at 300 dpi) with both axes' tag set to `numerator` /
// `denominator` of the format's unit: pixels per metre (BMP, PNG; the denominator is
// 1), dots per inch (TIFF, a rational).
void SetTag(Format format, std::vector<std::uint8_t>& bytes, std::uint32_t numerator, std::uint32_t denominator) {
  std::uint8_t* data = bytes.data();
  if (format == Format::kBmp) {
    PutTagWord(data + 38, numerator, false);
    PutTagWord(data + 42, numerator, false);
  } else if (format == Format::kPng) {
    const auto* found = static_cast<std::uint8_t*>(memmem(data, bytes.size(), "pHYs", 4));
    ASSERT_NE(found, nullptr);
    std::uint8_t* chunk = data + (found - data);
    PutTagWord(chunk + 4, numerator, true);
    PutTagWord(chunk + 8, numerator, true);
    PutTagWord(chunk + 13, test::PngCrc32(chunk, 13), true);
  } else {
    ASSERT_EQ(std::memcmp(data, "II", 2), 0) << "our encoder writes little-endian files here";
    const std::uint8_t* directory = data + TagWordAt(data + 4);
    const int entries = directory[0] | directory[1] << 8;
    for (int i = 0; i < entries; ++i) {
      const std::uint8_t* entry = directory + 2 + 12 * i;
      const int tag = entry[0] | entry[1] << 8;
      if (tag != 282 && tag != 283) continue;  // X and Y resolution, rationals
      std::uint8_t* rational = data + TagWordAt(entry + 8);
      PutTagWord(rational, numerator, false);
      PutTagWord(rational + 4, denominator, false);
    }
  }
}

struct TagCase {
  const char* name;
  Format format;
  std::uint32_t numerator, denominator;
  bool tagged;
  double dpi;  // when tagged (an untagged axis holds what its format's reader fills in)
};

class TagResolution : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagResolution, IsAResolutionFromOneDotPerInch) {
  const TagCase& c = GetParam();
  std::vector<std::uint8_t> bytes = WrittenAs(c.format, test::PatternRaster(16, 4, 1));
  SetTag(c.format, bytes, c.numerator, c.denominator);
  const DecodeResult decoded = ReadAs(c.format, bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.image.xdpiFromFile, c.tagged);
  EXPECT_EQ(decoded.image.ydpiFromFile, c.tagged);
  if (c.tagged) {
    EXPECT_NEAR(decoded.image.xdpi, c.dpi, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TagResolution,
    ::testing::Values(TagCase{"Bmp1PixelPerMetre", Format::kBmp, 1, 1, false, 0},
                      TagCase{"Bmp39PixelsPerMetre", Format::kBmp, 39, 1, false, 0},
                      TagCase{"Bmp40PixelsPerMetre", Format::kBmp, 40, 1, true, 1},  // whole dots, as DIBs give them
                      TagCase{"Bmp300Dpi", Format::kBmp, 11811, 1, true, 300},
                      TagCase{"Png1PixelPerMetre", Format::kPng, 1, 1, false, 0},
                      TagCase{"Png40PixelsPerMetre", Format::kPng, 40, 1, true, 1.016},
                      TagCase{"Png300Dpi", Format::kPng, 11811, 1, true, 299.9994},
                      TagCase{"TiffThousandthOfADot", Format::kTiff, 1, 1000, false, 0},
                      TagCase{"TiffOneDot", Format::kTiff, 1, 1, true, 1},
                      TagCase{"Tiff204Dpi", Format::kTiff, 204, 1, true, 204}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return info.param.name; });

TEST(TagResolution, AnImageWithoutOneIsWrittenWithoutOne) {
  for (const Format format : {Format::kBmp, Format::kPng, Format::kTiff}) {
    SCOPED_TRACE(static_cast<int>(format));
    Raster image = test::PatternRaster(16, 4, 1);
    image.xdpi = image.ydpi = 0;
    const DecodeResult decoded = ReadAs(format, WrittenAs(format, image));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_FALSE(decoded.image.xdpiFromFile);
    EXPECT_FALSE(decoded.image.ydpiFromFile);
  }
}

}  // namespace
}  // namespace pelorin::imaging
