/*
 * Builds the converted image pixel by pixel in a fresh Raster, reading through PixelColour and
 * PixelIndex so that one loop serves every source depth. ReduceToTwoColours returns the new
 * raster, while BlendAlphaOver moves it over its argument as the last step.
 */
#include "image/raster_conversion.h"

#include <algorithm>
#include <array>

#include "image/raster_access.h"

namespace pelorin::imaging {
namespace {

// Leaves out the square root, which does not change which of two distances is smaller, and ignores
// the reserved byte. The largest result, 3 x 255 x 255 = 195075, fits an int.
int SquaredDistance(const RgbQuad& a, const RgbQuad& b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// Adding 127 before the division rounds to nearest: colour 200 over background 0 at alpha 127
// gives (25400 + 127) / 255 = 100, where plain truncation would give 99.
std::uint8_t Blend(std::uint8_t colour, std::uint8_t background, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + background * (255 - alpha) + 127) / 255);
}

}  // namespace

Raster ReduceToTwoColours(const Raster& source, RgbQuad colour0, RgbQuad colour1) {
  auto nearest = [&](const RgbQuad& c) -> std::uint8_t {
    return SquaredDistance(c, colour1) < SquaredDistance(c, colour0) ? 1 : 0;
  };
  Raster result;
  result.width = source.width;
  result.height = source.height;
  result.bpp = 1;
  colour0.reserved = 0;
  colour1.reserved = 0;
  result.palette = {colour0, colour1};
  result.pixels.assign(static_cast<std::size_t>(result.stride() * result.height), 0);
  result.alpha = source.alpha;
  result.xdpi = source.xdpi;
  result.ydpi = source.ydpi;
  result.xdpiFromFile = source.xdpiFromFile;
  result.ydpiFromFile = source.ydpiFromFile;

  // Classifies each palette entry once instead of each pixel; an index beyond the palette's end
  // stays at entry 0.
  std::array<std::uint8_t, 256> indexMap{};
  if (source.bpp <= 8)
    for (std::size_t i = 0; i < source.palette.size(); ++i) indexMap[i] = nearest(source.palette[i]);
  for (std::int32_t y = 0; y < source.height; ++y) {
    for (std::int32_t x = 0; x < source.width; ++x) {
      const std::uint8_t index =
          source.bpp <= 8 ? indexMap[PixelIndex(source, x, y)] : nearest(PixelColour(source, x, y));
      // The pixels start zeroed, so entry 0 needs no write.
      if (index != 0) SetPixelIndex(result, x, y, 1);
    }
  }
  return result;
}

void BlendAlphaOver(Raster& image, RgbQuad background) {
  if (image.alpha.empty()) return;
  if (std::all_of(image.alpha.begin(), image.alpha.end(), [](std::uint8_t a) { return a == 255; })) {
    image.alpha.clear();
    return;
  }
  Raster blended;
  blended.width = image.width;
  blended.height = image.height;
  blended.bpp = 24;
  blended.pixels.assign(static_cast<std::size_t>(blended.stride() * blended.height), 0);
  blended.transparentColor = image.transparentColor;
  blended.xdpi = image.xdpi;
  blended.ydpi = image.ydpi;
  blended.xdpiFromFile = image.xdpiFromFile;
  blended.ydpiFromFile = image.ydpiFromFile;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      const RgbQuad c = PixelColour(image, x, y);
      // Alpha holds one byte per pixel in rows of exactly `width` bytes, without the stride used
      // for pixels.
      const std::uint8_t a = image.alpha[static_cast<std::size_t>(y) * image.width + x];
      SetPixelColour(blended, x, y, Blend(c.red, background.red, a), Blend(c.green, background.green, a),
                     Blend(c.blue, background.blue, a));
    }
  }
  image = std::move(blended);
}

}  // namespace pelorin::imaging
