#include "batch/ink_overlay.h"

#include <gtest/gtest.h>

namespace pelorin::batch {
namespace {

// A 13 x 2 1-bit raster whose rows are given as 16-bit patterns (most significant bit
// is pixel 0); the bits past pixel 12 and the spare bytes are filled with ones, which
// must not show.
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

TEST(InkOverlay, PaintsRemovedPixelsRedOverTheInputsOwnColours) {
  // Input: a black-and-white row 0 and a tinted row 1 (entry 0 black, entry 1 cream).
  // Removed: pixels 2-5 of row 0, pixel 12 of row 1.
  const imaging::RgbQuad black{0, 0, 0, 0};
  const imaging::RgbQuad cream{200, 240, 250, 0};
  const imaging::Raster input = Page(black, cream, 0x03FF, 0x0000);
  const imaging::Raster removed = Page({255, 255, 255, 0}, black, 0x3C00, 0x0008);
  const imaging::Raster overlay = BuildOverlay(input, removed);
  ASSERT_EQ(overlay.bpp, 24);
  ASSERT_EQ(overlay.width, 13);
  auto colour = [&overlay](int x, int y) {
    const std::uint8_t* p = overlay.row(y) + 3 * x;
    return std::to_string(p[2]) + "," + std::to_string(p[1]) + "," + std::to_string(p[0]);
  };
  for (int x = 0; x < 13; ++x) {
    const std::string ink = "0,0,0";
    const std::string paper = "250,240,200";
    const std::string red = "255,0,0";
    EXPECT_EQ(colour(x, 0), x >= 2 && x < 6 ? red : x < 6 ? ink : paper) << x;
    EXPECT_EQ(colour(x, 1), x == 12 ? red : ink) << x;
  }
}

}  // namespace
}  // namespace pelorin::batch
