// Per-pixel access to a Raster (layout in raster.h): the palette index of an indexed
// pixel, and the colour of any pixel. These are the slow, obviously correct paths that
// conversions and tests use; callers keep x and y inside the image.
#pragma once

#include <cstdint>

#include "image/raster.h"

namespace pelorin::imaging {

// Palette index of pixel (x, y) of a 1-, 4- or 8-bit raster.
inline std::uint8_t PixelIndex(const Raster& image, std::int32_t x, std::int32_t y) {
  const std::uint8_t* row = image.row(y);
  switch (image.bpp) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
      return row[x];
  }
}

// Stores palette index `index` at (x, y) of a 1-, 4- or 8-bit raster; `index` must
// fit the depth.
inline void SetPixelIndex(Raster& image, std::int32_t x, std::int32_t y, std::uint8_t index) {
  std::uint8_t* row = image.row(y);
  switch (image.bpp) {
    case 1: {
      const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<std::uint8_t>(index ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
      break;
    }
    case 4:
      row[x >> 1] = (x & 1) ? static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | index)
                            : static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | index << 4);
      break;
    default:
      row[x] = index;
  }
}

// Colour of pixel (x, y): the palette entry of an indexed pixel, or the pixel's own
// blue, green and red for 24 bits (reserved 0).
inline RgbQuad PixelColour(const Raster& image, std::int32_t x, std::int32_t y) {
  if (image.bpp == 24) {
    const std::uint8_t* p = image.row(y) + 3 * static_cast<std::int64_t>(x);
    return {p[0], p[1], p[2], 0};
  }
  return image.palette[PixelIndex(image, x, y)];
}

// The bit value that marks ink in a 1-bit raster, read as the rake engine reads a
// DIB: 0 when palette entry 0 is pure black (red, green and blue all 0), else 1.
inline int InkBitValue(const Raster& image) {
  const RgbQuad& first = image.palette.at(0);
  return first.red == 0 && first.green == 0 && first.blue == 0 ? 0 : 1;
}

// Stores a colour at (x, y) of a 24-bit raster.
inline void SetPixelColour(Raster& image, std::int32_t x, std::int32_t y, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue) {
  std::uint8_t* p = image.row(y) + 3 * static_cast<std::int64_t>(x);
  p[0] = blue;
  p[1] = green;
  p[2] = red;
}

}  // namespace pelorin::imaging
