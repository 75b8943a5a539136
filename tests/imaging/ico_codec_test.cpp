// Icons: which entry is shown (the largest, then the deepest), and how the AND mask and
// 32-bit alpha become the alpha channel.
#include <gtest/gtest.h>

#include <vector>

#include "image/codecs/ico_codec.h"
#include "image/raster_access.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::Bytes;

// An icon entry as a DIB: header with doubled height, palette of greys, colour rows
// filled with `value` bytes, then the AND mask rows from `maskRows` (bottom row first).
std::vector<std::uint8_t> IconDib(int size, int bpp, std::uint8_t value, const std::vector<std::uint8_t>& maskRows = {}) {
  Bytes b;
  const int entries = bpp <= 8 ? 1 << bpp : 0;
  b.u32le(40).u32le(size).u32le(2 * size).u16le(1).u16le(bpp).u32le(0).u32le(0).u32le(100).u32le(100).u32le(0).u32le(0);
  for (int i = 0; i < entries; ++i) b.u8(i).u8(i).u8(i).u8(0);
  const std::size_t stride = static_cast<std::size_t>(RowStride(size, bpp));
  b.append(std::vector<std::uint8_t>(stride * size, value));
  const std::size_t maskStride = static_cast<std::size_t>(RowStride(size, 1));
  if (maskRows.empty()) b.zeros(maskStride * size);
  for (std::uint8_t row : maskRows) b.u8(row).zeros(maskStride - 1);
  return b.get();
}

std::vector<std::uint8_t> Icon(const std::vector<std::vector<std::uint8_t>>& entries) {
  Bytes b;
  b.u16le(0).u16le(1).u16le(static_cast<unsigned>(entries.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const auto& entry : entries) {
    // The directory's own size and depth fields are left 0: the entry's header decides.
    b.u8(0).u8(0).u8(0).u8(0).u16le(1).u16le(0).u32le(static_cast<std::uint32_t>(entry.size())).u32le(offset);
    offset += static_cast<std::uint32_t>(entry.size());
  }
  for (const auto& entry : entries) b.append(entry);
  return b.get();
}

TEST(DecodeIco, ShowsTheLargestEntryAndOfThoseTheDeepest) {
  const DecodeResult result =
      DecodeIco(Icon({IconDib(16, 8, 1), IconDib(32, 4, 0x22), IconDib(32, 24, 0x33), IconDib(32, 8, 4)}));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.width, 32);
  EXPECT_EQ(result.image.height, 32);
  EXPECT_EQ(result.image.bpp, 24);
  EXPECT_EQ(PixelColour(result.image, 5, 5), (RgbQuad{0x33, 0x33, 0x33, 0}));
  EXPECT_EQ(result.image.xdpi, 96) << "an icon's resolution fields are not used";
}

TEST(DecodeIco, TurnsSetMaskBitsIntoTransparency) {
  // 2 x 2, 24-bit; mask rows bottom first: bottom row opaque, top row's left pixel transparent.
  const DecodeResult result = DecodeIco(Icon({IconDib(2, 24, 0x80, {0x00, 0x80})}));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.alpha, (std::vector<std::uint8_t>{0, 255, 255, 255}));
}

TEST(DecodeIco, PrefersThirtyTwoBitAlphaToTheMaskUnlessItIsAllZero) {
  const DecodeResult withAlpha = DecodeIco(Icon({IconDib(2, 32, 0x40, {0xC0, 0xC0})}));
  ASSERT_TRUE(withAlpha.ok()) << withAlpha.error;
  EXPECT_EQ(withAlpha.image.alpha, (std::vector<std::uint8_t>{0x40, 0x40, 0x40, 0x40}));

  const DecodeResult zeroAlpha = DecodeIco(Icon({IconDib(2, 32, 0x00, {0x40, 0x00})}));
  ASSERT_TRUE(zeroAlpha.ok()) << zeroAlpha.error;
  EXPECT_EQ(zeroAlpha.image.alpha, (std::vector<std::uint8_t>{255, 255, 255, 0}));
}

TEST(DecodeIco, SkipsEntriesOutsideTheFile) {
  auto bytes = Icon({IconDib(16, 8, 1), IconDib(32, 8, 2)});
  bytes[6 + 16 + 12] = 0xFF;  // the larger entry's offset now points past the end
  bytes[6 + 16 + 15] = 0x7F;
  const DecodeResult result = DecodeIco(bytes);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.width, 16);

  bytes[6 + 12] = 0xFF;
  bytes[6 + 15] = 0x7F;
  EXPECT_EQ(DecodeIco(bytes).error, "ICO: none of the file's images lies inside the file.");
}

TEST(DecodeIco, WeighsAPngEntryOfTheLargestDeclaredSizeWithoutOverflow) {
  // A PNG header claiming 4294967295 x 4294967295 pixels: sizing it up must not overflow,
  // and the PNG decoder then refuses it.
  Bytes png;
  png.append({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}).u32be(13).append({'I', 'H', 'D', 'R'});
  png.u32be(0xFFFFFFFF).u32be(0xFFFFFFFF).u8(8).u8(6).u8(0).u8(0).u8(0).u32be(0);
  const DecodeResult result = DecodeIco(Icon({png.get()}));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error.rfind("PNG: ", 0), 0u) << result.error;
}

}  // namespace
}  // namespace pelorin::imaging
