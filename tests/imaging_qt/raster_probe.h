// Reading the pixels of rendered metafiles in the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "image/raster.h"

namespace pelorin::imaging::testing {

// The channels are ints so that a failed comparison prints them as numbers, not as characters.
struct Color {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const Color&, const Color&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kGreen{0, 255, 0};
inline constexpr Color kBlue{0, 0, 255};

inline Color ColorAt(const Raster& image, int x, int y) {
  EXPECT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << x << "," << y;
  // EXPECT_TRUE records a failure but does not return, so this check keeps the read inside the
  // image; the caller then gets black.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
  // Pixels are 3 bytes each with blue first, so red is p[2].
  const std::uint8_t* p = image.row(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

// Pixels in [x0, x1) x [y0, y1) that are not white.
inline int InkIn(const Raster& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  // The box is clipped to the image, so ColorAt gets valid points only, and an empty or inverted
  // box counts 0.
  for (int y = std::max(0, y0); y < std::min(y1, image.height); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, image.width); ++x)
      if (!(ColorAt(image, x, y) == kWhite)) ++count;
  return count;
}

inline int InkIn(const Raster& image) { return InkIn(image, 0, 0, image.width, image.height); }

}  // namespace pelorin::imaging::testing
