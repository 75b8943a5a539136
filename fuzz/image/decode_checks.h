// What every decoder fuzz target checks on each input: the decoder returns (no crash,
// no read outside the input, which the sanitizers watch), and its result is either an
// error text with an empty image (or, for data that broke off, the part decoded) or an
// image; every image keeps the Raster layout.
#pragma once

#include <cstdlib>

#include "image/raster.h"

namespace pelorin::imaging::fuzz {

inline void CheckLayout(const Raster& image) {
  const bool depthOk = image.bpp == 1 || image.bpp == 4 || image.bpp == 8 || image.bpp == 24;
  if (!depthOk || image.width > kMaxDimension || image.height > kMaxDimension) std::abort();
  if (image.pixels.size() != static_cast<std::size_t>(image.stride() * image.height)) std::abort();
  if (image.palette.size() != (image.bpp == 24 ? 0u : std::size_t{1} << image.bpp)) std::abort();
  if (!image.alpha.empty() && image.alpha.size() != static_cast<std::size_t>(image.width) * image.height) std::abort();
  if (!(image.xdpi > 0) || !(image.ydpi > 0)) std::abort();
}

inline void CheckDecodeResult(const DecodeResult& result) {
  if (!result.ok()) {
    // Only data that broke off leaves an image behind: the part decoded before it.
    if (result.error.empty() || (!result.image.pixels.empty() && !result.incomplete)) std::abort();
    if (result.partial()) CheckLayout(result.image);
    return;
  }
  CheckLayout(result.image);
}

}  // namespace pelorin::imaging::fuzz
