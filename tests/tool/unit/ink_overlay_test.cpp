#include "cli/ink_overlay.h"

#include <gtest/gtest.h>

namespace pelorin::cli {
namespace {

constexpr imaging::RgbQuad kBlack{0, 0, 0, 0};
constexpr imaging::RgbQuad kWhite{255, 255, 255, 0};

// A 13 x 2 raster whose rows are given as 16-bit patterns (most significant bit is
// pixel 0); the bits past pixel 12 and the spare bytes are filled with ones, which must
// not count as pixels.
imaging::Raster Page(imaging::RgbQuad entry0, imaging::RgbQuad entry1, std::uint16_t row0, std::uint16_t row1) {
  imaging::Raster raster;
  raster.width = 13;
  raster.height = 2;
  raster.bpp = 1;
  raster.palette = {entry0, entry1};
  for (std::uint16_t row : {row0, row1}) {
    const auto bits = static_cast<std::uint16_t>(row | 0x0007);
    raster.pixels.insert(raster.pixels.end(), {static_cast<std::uint8_t>(bits >> 8),
                                               static_cast<std::uint8_t>(bits & 0xFF), 0xFF, 0xFF});
  }
  return raster;
}

TEST(InkOverlay, ReadsInkAsTheEngineDoes) {
  EXPECT_EQ(InkBitValue(Page(kBlack, kWhite, 0, 0)), 0);
  EXPECT_EQ(InkBitValue(Page(kWhite, kBlack, 0, 0)), 1);
  EXPECT_EQ(InkBitValue(Page({0, 0, 1, 0}, kBlack, 0, 0)), 1);
}

TEST(InkOverlay, PaintsRemovedInkWhateverTheInputPolarity) {
  // Before: ink on pixels 0-5 of row 0 and pixel 12 of row 1. After: pixels 0-1 of row
  // 0 and pixel 12 of row 1 kept.
  const imaging::Raster after = Page(kWhite, kBlack, 0xC000, 0x0008);
  for (const imaging::Raster& before :
       {Page(kWhite, kBlack, 0xFC00, 0x0008), Page(kBlack, kWhite, static_cast<std::uint16_t>(~0xFC00), 0xFFF7)}) {
    const imaging::Raster overlay = BuildOverlay(before, after);
    ASSERT_EQ(overlay.bpp, 24);
    ASSERT_EQ(overlay.width, 13);
    auto colour = [&overlay](int x, int y) {
      const std::uint8_t* p = overlay.row(y) + 3 * x;
      return std::string(p[2] ? "r" : "-") + (p[1] ? "g" : "-") + (p[0] ? "b" : "-");
    };
    for (int x = 0; x < 13; ++x) {
      const char* expected0 = x < 2 ? "---" : x < 6 ? "r--" : "rgb";
      const char* expected1 = x == 12 ? "---" : "rgb";
      EXPECT_EQ(colour(x, 0), expected0) << x;
      EXPECT_EQ(colour(x, 1), expected1) << x;
    }
  }
}

}  // namespace
}  // namespace pelorin::cli
