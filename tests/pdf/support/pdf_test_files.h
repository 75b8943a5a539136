// Files and pictures the PDF tests share: a temporary folder for the PDFs, rasters with
// a recognisable picture, and comparison of rasters by the colour each pixel shows.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "image/raster.h"
#include "image/raster_access.h"
#include "shared/blank_raster.h"

namespace pelorin::test {

class PdfFolder {
 public:
  PdfFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-pdf-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~PdfFolder() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::string path_;
};

inline imaging::RgbQuad Shown(const imaging::Raster& image, std::int32_t x, std::int32_t y) {
  if (image.bpp == 24) {
    const std::uint8_t* pixel = image.row(y) + 3 * x;
    return {pixel[0], pixel[1], pixel[2], 0};
  }
  imaging::RgbQuad colour = image.palette[imaging::PixelIndex(image, x, y)];
  colour.reserved = 0;
  return colour;
}

inline ::testing::AssertionResult SameColours(const imaging::Raster& a, const imaging::Raster& b) {
  if (a.width != b.width || a.height != b.height)
    return ::testing::AssertionFailure() << a.width << "x" << a.height << " against " << b.width << "x" << b.height;
  for (std::int32_t y = 0; y < a.height; ++y)
    for (std::int32_t x = 0; x < a.width; ++x)
      if (!(Shown(a, x, y) == Shown(b, x, y))) return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
  return ::testing::AssertionSuccess();
}

// A picture of `bpp` bits (1, 8 grey or 24) with strokes at every scale, so that a
// flipped, shifted or inverted decoding shows.
inline imaging::Raster TestPicture(std::int32_t width, std::int32_t height, int bpp) {
  imaging::Raster image = pelorin::test::BlankRaster(width, height, bpp);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const bool ink = (x * 7 + y * 3) % 11 < 4 || (x > width / 2 && y < 3);
      if (bpp == 1) {
        imaging::SetPixelIndex(image, x, y, ink ? 1 : 0);
      } else if (bpp == 8) {
        image.row(y)[x] = static_cast<std::uint8_t>(ink ? 20 + x % 7 : 230 - y % 9);
      } else {
        std::uint8_t* pixel = image.row(y) + 3 * x;
        pixel[0] = static_cast<std::uint8_t>(ink ? 30 : 200 + x % 50);
        pixel[1] = static_cast<std::uint8_t>(ink ? 60 + y % 5 : 210);
        pixel[2] = static_cast<std::uint8_t>(ink ? 90 : 220 - y % 30);
      }
    }
  return image;
}

}  // namespace pelorin::test
