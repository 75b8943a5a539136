// Checks of decoded rasters: the invariants of the pixel model, and the one comparison
// of a raster's pixels with a second opinion or with another raster.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "image/raster.h"
#include "image/raster_access.h"
#include "support/netpbm_image.h"

namespace pelorin::imaging::test {

// The opacity a viewer gives the pixel: the alpha channel, else 0 for the transparent
// index or colour, else 255.
inline int EffectiveAlpha(const Raster& image, int x, int y) {
  if (!image.alpha.empty()) return image.alpha[static_cast<std::size_t>(y) * image.width + x];
  if (image.bpp <= 8 && PixelIndex(image, x, y) == image.transparentIndex) return 0;
  if (image.bpp == 24 && image.transparentColor && PixelColour(image, x, y) == *image.transparentColor) return 0;
  return 255;
}

// Checks the invariants of the pixel model (raster.h) that every decoded image keeps.
inline ::testing::AssertionResult WellFormed(const Raster& image) {
  const bool depthOk = image.bpp == 1 || image.bpp == 4 || image.bpp == 8 || image.bpp == 24;
  if (image.empty() || !depthOk) return ::testing::AssertionFailure() << "empty or bad depth " << image.bpp;
  if (image.pixels.size() != static_cast<std::size_t>(image.stride() * image.height)) {
    return ::testing::AssertionFailure() << "pixel buffer size " << image.pixels.size();
  }
  if (image.palette.size() != (image.bpp <= 8 ? std::size_t{1} << image.bpp : 0)) {
    return ::testing::AssertionFailure() << "palette size " << image.palette.size();
  }
  if (!image.alpha.empty() && image.alpha.size() != static_cast<std::size_t>(image.width) * image.height) {
    return ::testing::AssertionFailure() << "alpha size " << image.alpha.size();
  }
  if (image.transparentIndex >= static_cast<int>(image.palette.size())) {
    return ::testing::AssertionFailure() << "transparent index " << image.transparentIndex;
  }
  if (!(image.xdpi > 0) || !(image.ydpi > 0)) return ::testing::AssertionFailure() << "resolution";
  const std::int64_t bits = std::int64_t{image.width} * image.bpp;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.row(y);
    for (std::int64_t bit = bits; bit < image.stride() * 8; ++bit) {
      if (row[bit / 8] & (0x80 >> (bit % 8))) return ::testing::AssertionFailure() << "padding bit set in row " << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// How far a sample may lie from the second opinion's.
struct Tolerance {
  constexpr Tolerance(int both = 0) : colour(both), alpha(both) {}  // NOLINT: a plain number is a tolerance
  constexpr Tolerance(int colourSamples, int alphaSamples) : colour(colourSamples), alpha(alphaSamples) {}
  int colour;
  int alpha;
};

// Compares every pixel's colour (and alpha, when `compareAlpha`) with the second
// opinion within `tolerance`; the colour of a pixel the opinion shows fully transparent
// is not looked at. Reports the first few differences.
inline ::testing::AssertionResult SamePixels(const Raster& image, const NetpbmImage& expected, Tolerance tolerance,
                                             bool compareAlpha) {
  if (image.width != expected.width || image.height != expected.height) {
    return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height << ", expected "
                                         << expected.width << "x" << expected.height;
  }
  int mismatches = 0;
  std::ostringstream report;
  auto differs = [](int a, int b, int allowed) { return a - b > allowed || b - a > allowed; };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const RgbQuad got = PixelColour(image, x, y);
      const RgbQuad want = expected.Colour(x, y);
      const int gotAlpha = EffectiveAlpha(image, x, y);
      const int wantAlpha = expected.Alpha(x, y);
      const bool alphaDiffers = compareAlpha && differs(gotAlpha, wantAlpha, tolerance.alpha);
      const bool colourDiffers = !(compareAlpha && wantAlpha == 0) && (differs(got.red, want.red, tolerance.colour) ||
                                                                       differs(got.green, want.green, tolerance.colour) ||
                                                                       differs(got.blue, want.blue, tolerance.colour));
      if ((alphaDiffers || colourDiffers) && ++mismatches <= 5) {
        report << " (" << x << "," << y << "): got rgba " << int{got.red} << "," << int{got.green} << ","
               << int{got.blue} << "," << gotAlpha << " want " << int{want.red} << "," << int{want.green} << ","
               << int{want.blue} << "," << wantAlpha << ";";
      }
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ:" << report.str();
}

// True when both rasters show the same colour (and opacity, when `compareAlpha`) at
// every pixel.
inline bool SameColours(const Raster& a, const Raster& b, bool compareAlpha = false) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::int32_t y = 0; y < a.height; ++y) {
    for (std::int32_t x = 0; x < a.width; ++x) {
      if (!(PixelColour(a, x, y) == PixelColour(b, x, y))) return false;
      if (compareAlpha && EffectiveAlpha(a, x, y) != EffectiveAlpha(b, x, y)) return false;
    }
  }
  return true;
}

}  // namespace pelorin::imaging::test
