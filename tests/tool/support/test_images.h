// Page images for the end-to-end tests of the tool: 1-bit pages with a comb and a pen
// stroke crossing it, their grey and colour versions, and writing and reading them
// through the imaging layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/tiff_codec.h"
#include "image/cx_image.h"
#include "image/raster.h"
#include "shared/blank_raster.h"
#include "support/temp_folder.h"

namespace pelorin::test {

inline constexpr imaging::RgbQuad kWhite{255, 255, 255, 0};
inline constexpr imaging::RgbQuad kBlack{0, 0, 0, 0};

// A white 1-bit page, palette {white, black}, at 300 dpi (a working resolution, so
// that the engine sees its pixels unchanged).
inline imaging::Raster BlankPage(std::int32_t width, std::int32_t height) {
  imaging::Raster page = pelorin::test::BlankRaster(width, height, 1);
  page.xdpi = page.ydpi = 300;
  return page;
}

inline bool BitIsSet(const imaging::Raster& page, std::int32_t x, std::int32_t y) {
  return (page.row(y)[x / 8] >> (7 - x % 8) & 1) == 1;
}

// Ink as the engine reads it: bit value 0 when palette entry 0 is black, else 1.
inline bool IsInk(const imaging::Raster& page, std::int32_t x, std::int32_t y) {
  return BitIsSet(page, x, y) != (page.palette[0] == kBlack);
}

inline void FillRect(imaging::Raster& page, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  for (std::int32_t y = y0; y <= y1; ++y)
    for (std::int32_t x = x0; x <= x1; ++x) page.row(y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// A comb whose band covers rows top+20..top+22 and columns left-1..left+359, with
// twelve teeth two pixels wide every 30 columns over the 20 rows above the band, and a
// stroke over columns left+177..left+179 and rows top-10..top+39 crossing it. The
// engine erases band and teeth and keeps exactly the stroke.
inline void DrawComb(imaging::Raster& page, std::int32_t left, std::int32_t top) {
  FillRect(page, left - 1, top + 20, left + 359, top + 22);
  for (std::int32_t k = 0; k < 12; ++k) FillRect(page, left + 348 - 30 * k, top, left + 349 - 30 * k, top + 19);
  FillRect(page, left + 177, top - 10, left + 179, top + 39);
}

inline bool InStroke(std::int32_t left, std::int32_t top, std::int32_t x, std::int32_t y) {
  return x >= left + 177 && x <= left + 179 && y >= top - 10 && y <= top + 39;
}

// The standard test page: 400 x 120 with one comb.
inline imaging::Raster CombPage() {
  imaging::Raster page = BlankPage(400, 120);
  DrawComb(page, 20, 60);
  return page;
}

// `page` as an 8-bit grey image: ink `inkGrey`, paper `paperGrey`.
inline imaging::Raster GreyVersion(const imaging::Raster& page, std::uint8_t inkGrey, std::uint8_t paperGrey) {
  imaging::Raster grey = pelorin::test::BlankRaster(page.width, page.height, 8);
  grey.xdpi = page.xdpi;
  grey.ydpi = page.ydpi;
  for (std::int32_t y = 0; y < page.height; ++y)
    for (std::int32_t x = 0; x < page.width; ++x) grey.row(y)[x] = IsInk(page, x, y) ? inkGrey : paperGrey;
  return grey;
}

// `page` as a 24-bit colour image.
inline imaging::Raster ColourVersion(const imaging::Raster& page, imaging::RgbQuad ink, imaging::RgbQuad paper) {
  imaging::Raster colour = pelorin::test::BlankRaster(page.width, page.height, 24);
  colour.xdpi = page.xdpi;
  colour.ydpi = page.ydpi;
  for (std::int32_t y = 0; y < page.height; ++y)
    for (std::int32_t x = 0; x < page.width; ++x) {
      const imaging::RgbQuad& c = IsInk(page, x, y) ? ink : paper;
      std::uint8_t* p = colour.row(y) + 3 * x;
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
    }
  return colour;
}

// `page` as a 4-bit image whose palette holds `ink` at 3 and `paper` at 9.
inline imaging::Raster FourBitVersion(const imaging::Raster& page, imaging::RgbQuad ink, imaging::RgbQuad paper) {
  imaging::Raster four = pelorin::test::BlankRaster(page.width, page.height, 4);
  four.xdpi = page.xdpi;
  four.ydpi = page.ydpi;
  four.palette.assign(16, imaging::RgbQuad{128, 128, 128, 0});
  four.palette[3] = ink;
  four.palette[9] = paper;
  for (std::int32_t y = 0; y < page.height; ++y)
    for (std::int32_t x = 0; x < page.width; ++x) {
      const std::uint8_t index = IsInk(page, x, y) ? 3 : 9;
      std::uint8_t& byte = four.row(y)[x / 2];
      byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0x0F) | index << 4 : (byte & 0xF0) | index);
    }
  return four;
}

inline void Save(const std::string& path, const imaging::EncodeResult& encoded) {
  ASSERT_TRUE(encoded.ok()) << encoded.error;
  WriteBytes(path, encoded.bytes);
}

inline void SavePng(const std::string& path, const imaging::Raster& image) { Save(path, imaging::EncodePng(image)); }
inline void SaveBmp(const std::string& path, const imaging::Raster& image) { Save(path, imaging::EncodeBmp(image)); }
inline void SaveTiff(const std::string& path, const std::vector<imaging::Raster>& pages) {
  Save(path, imaging::EncodeTiff(pages));
}

// Page `pageIndex` of an image file, loaded as the tool loads it.
inline imaging::CxImage Load(const std::string& path, int pageIndex = 0) {
  return imaging::CxImage(path, 0, pageIndex);
}

// True when `a` and `b` show the same black-and-white picture: same size, and every
// pixel ink in both or in neither.
inline ::testing::AssertionResult SamePicture(const imaging::Raster& a, const imaging::Raster& b) {
  if (a.width != b.width || a.height != b.height || a.bpp != 1 || b.bpp != 1)
    return ::testing::AssertionFailure() << a.width << "x" << a.height << "x" << a.bpp << " against " << b.width
                                         << "x" << b.height << "x" << b.bpp;
  for (std::int32_t y = 0; y < a.height; ++y)
    for (std::int32_t x = 0; x < a.width; ++x)
      if (IsInk(a, x, y) != IsInk(b, x, y))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
  return ::testing::AssertionSuccess();
}

}  // namespace pelorin::test
