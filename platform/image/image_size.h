// The one refusal of an image by its size alone, before anything is allocated for it:
// every front end that takes pixels from a caller (the scan interface's views, Python's
// arrays) and every decoder words it so.
#pragma once

#include <cstdint>
#include <string>

#include "image/raster.h"

namespace pelorin::imaging {

// "the image is empty (0 x 8 pixels)" or "the image is too large (100000 x 3 pixels)"
// for a size outside 1 to kMaxDimension a side and kMaxPixelCount in all; else "".
inline std::string ImageSizeRefusal(std::int64_t width, std::int64_t height) {
  const std::string size = " (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
  if (width < 1 || height < 1) return "the image is empty" + size;
  if (width > kMaxDimension || height > kMaxDimension || width * height > kMaxPixelCount)
    return "the image is too large" + size;
  return {};
}

}  // namespace pelorin::imaging
