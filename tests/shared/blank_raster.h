// The blank raster that test pictures are drawn into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/raster.h"

namespace pelorin::test {

// A raster of `bpp` bits whose every pixel byte is `fill`, with the palette a page of
// that depth is read with: for 1 bit 0 white and 1 black, for 8 bits grey (the index is
// the level), else none. Its resolution is left at the untagged default.
inline imaging::Raster BlankRaster(std::int32_t width, std::int32_t height, int bpp, std::uint8_t fill = 0) {
  imaging::Raster image;
  image.width = width;
  image.height = height;
  image.bpp = bpp;
  if (bpp == 1) image.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  if (bpp == 8)
    for (int i = 0; i < 256; ++i) {
      const auto level = static_cast<std::uint8_t>(i);
      image.palette.push_back({level, level, level, 0});
    }
  image.pixels.assign(static_cast<std::size_t>(image.stride() * height), fill);
  return image;
}

}  // namespace pelorin::test
