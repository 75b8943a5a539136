#include "core/pixel_arrays.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/binding_errors.h"
#include "support/test_images.h"

namespace pelorin::python {
namespace {

using test::kBlack;
using test::kWhite;

TEST(PixelArrays, InkArraysBecomeOneBitPagesAndComeBackUnchanged) {
  // 11 columns: the last byte of each row is partly padding, which must stay 0.
  std::vector<std::uint8_t> ink(3 * 11, 0);
  for (std::size_t i = 0; i < ink.size(); i += 4) ink[i] = 1;
  const imaging::Raster page = RasterFromArray({ink.data(), 3, 11, PixelKind::Ink});
  EXPECT_EQ(page.bpp, 1);
  EXPECT_EQ(page.palette, (std::vector<imaging::RgbQuad>{kWhite, kBlack}));
  EXPECT_FALSE(page.xdpiFromFile) << "an array carries no resolution of its own";
  EXPECT_EQ(page.row(0)[0], 0x88);
  EXPECT_EQ(page.row(0)[1], 0x80);
  EXPECT_EQ(page.row(1)[0], 0x44);
  EXPECT_EQ(page.row(1)[1], 0x40);
  for (std::int32_t y = 0; y < 3; ++y) EXPECT_EQ(page.row(y)[2], 0);

  std::vector<std::uint8_t> back(ink.size());
  WriteArray(page, true, back.data());
  EXPECT_EQ(back, ink);
  WriteArray(page, false, back.data());
  for (std::size_t i = 0; i < ink.size(); ++i) EXPECT_EQ(back[i], ink[i] ? 0 : 255);
}

TEST(PixelArrays, GreyAndColourKeepTheirPixels) {
  const std::vector<std::uint8_t> grey{0, 7, 128, 255};
  const imaging::Raster g = RasterFromArray({grey.data(), 2, 2, PixelKind::Grey});
  EXPECT_EQ(g.bpp, 8);
  ASSERT_EQ(g.palette.size(), 256u);
  EXPECT_EQ(g.palette[7], (imaging::RgbQuad{7, 7, 7, 0}));
  EXPECT_EQ(g.row(0)[1], 7);
  EXPECT_EQ(g.row(1)[0], 128);

  const std::vector<std::uint8_t> rgba{1, 2, 3, 40, 5, 6, 7, 80};
  const imaging::Raster c = RasterFromArray({rgba.data(), 1, 2, PixelKind::Rgba});
  EXPECT_EQ(c.bpp, 24);
  EXPECT_EQ((std::vector<std::uint8_t>(c.row(0), c.row(0) + 6)), (std::vector<std::uint8_t>{3, 2, 1, 7, 6, 5}));
  EXPECT_EQ(c.alpha, (std::vector<std::uint8_t>{40, 80}));
  const imaging::Raster rgb = RasterFromArray({rgba.data(), 1, 2, PixelKind::Rgb});
  EXPECT_EQ((std::vector<std::uint8_t>(rgb.row(0), rgb.row(0) + 6)), (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 40}));
  EXPECT_TRUE(rgb.alpha.empty());

  // Each kind comes back as it went in.
  std::vector<std::uint8_t> back(8);
  WriteArrayOfKind(g, PixelKind::Grey, back.data());
  EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + 4), grey);
  WriteArrayOfKind(c, PixelKind::Rgba, back.data());
  EXPECT_EQ(back, rgba);
  WriteArrayOfKind(rgb, PixelKind::Rgb, back.data());
  EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + 6), (std::vector<std::uint8_t>{1, 2, 3, 40, 5, 6}));
}

TEST(PixelArrays, EmptyAndOversizedPagesAreRefused) {
  const std::uint8_t pixel = 0;
  const PixelArrayView refused[] = {
      {&pixel, 0, 5, PixelKind::Ink},
      {&pixel, 5, 0, PixelKind::Grey},
      {&pixel, 1, imaging::kMaxDimension + 1, PixelKind::Ink},
      {&pixel, 60000, 60000, PixelKind::Rgb},
  };
  for (const PixelArrayView& view : refused) EXPECT_THROW(RasterFromArray(view), ArrayError);
}

TEST(PixelArrays, InkIsReadThroughThePalette) {
  // A page whose palette entry 0 is black has its ink at bit value 0.
  imaging::Raster page = test::BlankPage(9, 1);
  page.palette = {kBlack, kWhite};
  page.row(0)[0] = 0x7F;
  page.row(0)[1] = 0x80;
  std::vector<std::uint8_t> ink(9);
  WriteArray(page, true, ink.data());
  EXPECT_EQ(ink, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace pelorin::python
