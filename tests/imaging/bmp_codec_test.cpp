// BMP details the suite files do not pin down: the RLE escapes (end of line, delta,
// absolute runs with their padding, runs past the right edge) and alpha bit fields.
#include <gtest/gtest.h>

#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/raster_access.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::Bytes;

// A BMP file of the given header fields whose pixel data `data` follows a palette of
// `paletteEntries` greys (entry i = grey i).
std::vector<std::uint8_t> Bmp(std::int32_t width, std::int32_t height, int bpp, std::uint32_t compression,
                              int paletteEntries, const std::vector<std::uint8_t>& data) {
  Bytes b;
  const std::uint32_t offset = 14 + 40 + 4 * paletteEntries;
  b.text("BM").u32le(offset + static_cast<std::uint32_t>(data.size())).u32le(0).u32le(offset);
  b.u32le(40).u32le(static_cast<std::uint32_t>(width)).u32le(static_cast<std::uint32_t>(height)).u16le(1).u16le(bpp);
  b.u32le(compression).u32le(static_cast<std::uint32_t>(data.size())).u32le(0).u32le(0).u32le(paletteEntries).u32le(0);
  for (int i = 0; i < paletteEntries; ++i) b.u8(i).u8(i).u8(i).u8(0);
  return b.append(data).get();
}

std::vector<std::vector<int>> Indices(const Raster& image) {
  std::vector<std::vector<int>> rows;
  for (std::int32_t y = 0; y < image.height; ++y) {
    rows.emplace_back();
    for (std::int32_t x = 0; x < image.width; ++x) rows.back().push_back(PixelIndex(image, x, y));
  }
  return rows;
}

TEST(DecodeBmp, FollowsEveryRle8Escape) {
  const std::vector<std::uint8_t> rle = {
      3, 5, 0, 3, 7, 8, 9, 0,  // bottom row: a run of three 5s, an absolute run of 7 8 9 and its pad byte
      0, 0,                    // end of line
      2, 4, 0, 2, 3, 0,        // middle row: two 4s, then skip three pixels
      1, 6, 0, 0,              // one 6, end of line
      10, 1,                   // top row: ten 1s, of which four fall right of the image
      0, 1,                    // end of bitmap
  };
  const DecodeResult result = DecodeBmp(Bmp(6, 3, 8, 1, 10, rle));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(Indices(result.image), (std::vector<std::vector<int>>{{1, 1, 1, 1, 1, 1}, {4, 4, 0, 0, 0, 6}, {5, 5, 5, 7, 8, 9}}));
}

TEST(DecodeBmp, FollowsRle4NibblesAndLeavesUnreachedPixelsAtZero) {
  const std::vector<std::uint8_t> rle = {
      5, 0x12, 0, 3, 0x34, 0x50,  // bottom row: 1 2 1 2 1, then an absolute run 3 4 5 (two bytes, no pad)
      0, 2, 0, 1,                 // delta: down one row
      0, 1,                       // end of bitmap: the rest stays index 0
  };
  const DecodeResult result = DecodeBmp(Bmp(9, 3, 4, 2, 16, rle));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(Indices(result.image), (std::vector<std::vector<int>>{
                                       {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 1, 2, 1, 3, 4, 5, 0}}));
}

TEST(DecodeBmp, ReportsRleDataThatEndsBeforeTheImage) {
  const DecodeResult result = DecodeBmp(Bmp(6, 3, 8, 1, 10, {3, 5, 0, 0, 2}));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, "BMP: the file is truncated or corrupt.");
}

TEST(DecodeBmp, ReadsAlphaFromAnAlphaBitField) {
  Bytes b;
  b.text("BM").u32le(0).u32le(0).u32le(14 + 108);
  b.u32le(108).u32le(2).u32le(1).u16le(1).u16le(32).u32le(3).u32le(8).u32le(0).u32le(0).u32le(0).u32le(0);
  b.u32le(0x00FF0000).u32le(0x0000FF00).u32le(0x000000FF).u32le(0xFF000000).zeros(108 - 56);
  b.bytes({10, 20, 30, 0, 40, 50, 60, 0x80});
  const DecodeResult result = DecodeBmp(b);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.bpp, 24);
  EXPECT_EQ(PixelColour(result.image, 1, 0), (RgbQuad{40, 50, 60, 0}));
  EXPECT_EQ(result.image.alpha, (std::vector<std::uint8_t>{0, 128}));
}

}  // namespace
}  // namespace pelorin::imaging
