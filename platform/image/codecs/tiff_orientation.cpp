/*
 * Rebuilds a raster pixel by pixel in viewing order. It first lays out a blank target, swapping
 * the sides and the per-axis resolution when source rows become columns, then walks the target and
 * works out which source pixel belongs at each position. Going from target to source means that
 * each target pixel is written exactly once.
 */
#include "image/codecs/tiff_orientation.h"

#include <tiff.h>

#include <cstring>
#include <utility>

#include "image/raster_access.h"

namespace pelorin::imaging::tiff_detail {

Raster OrientedForViewing(Raster image, int orientation) {
  if (orientation <= ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) return image;
  // Relies on the numbering in tiff.h, where the values 5 to 8 are the ones that exchange rows and
  // columns.
  const bool transposed = orientation >= ORIENTATION_LEFTTOP;
  Raster turned;
  turned.width = transposed ? image.height : image.width;
  turned.height = transposed ? image.width : image.height;
  turned.bpp = image.bpp;
  turned.palette = std::move(image.palette);
  turned.transparentIndex = image.transparentIndex;
  turned.transparentColor = image.transparentColor;
  turned.xdpi = transposed ? image.ydpi : image.xdpi;
  turned.ydpi = transposed ? image.xdpi : image.ydpi;
  turned.xdpiFromFile = transposed ? image.ydpiFromFile : image.xdpiFromFile;
  turned.ydpiFromFile = transposed ? image.xdpiFromFile : image.ydpiFromFile;
  turned.pixels.assign(static_cast<std::size_t>(turned.stride() * turned.height), 0);
  if (!image.alpha.empty()) turned.alpha.resize(image.alpha.size());

  const std::int32_t w = image.width;
  const std::int32_t h = image.height;
  for (std::int32_t y = 0; y < turned.height; ++y) {
    for (std::int32_t x = 0; x < turned.width; ++x) {
      std::int32_t sx = x;
      std::int32_t sy = y;
      switch (orientation) {
        case ORIENTATION_TOPRIGHT:
          sx = w - 1 - x;
          break;
        case ORIENTATION_BOTRIGHT:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case ORIENTATION_BOTLEFT:
          sy = h - 1 - y;
          break;
        case ORIENTATION_LEFTTOP:
          sx = y;
          sy = x;
          break;
        case ORIENTATION_RIGHTTOP:
          // A quarter turn clockwise: with a source 3 wide and 2 high, target (0, 0) takes source
          // (0, 1), the bottom left, and target (1, 0) takes source (0, 0).
          sx = y;
          sy = h - 1 - x;
          break;
        case ORIENTATION_RIGHTBOT:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        case ORIENTATION_LEFTBOT:
          sx = w - 1 - y;
          sy = x;
          break;
      }
      // A 24-bit pixel is three whole bytes, while pixels of lower depth can share a byte and are
      // moved by index.
      if (image.bpp == 24) {
        std::memcpy(turned.row(y) + 3 * x, image.row(sy) + 3 * sx, 3);
      } else {
        SetPixelIndex(turned, x, y, PixelIndex(image, sx, sy));
      }
      if (!image.alpha.empty()) {
        // Alpha has one entry per pixel and no row padding, so each side is addressed with its own
        // width, not its stride.
        turned.alpha[static_cast<std::size_t>(y) * turned.width + x] =
            image.alpha[static_cast<std::size_t>(sy) * w + sx];
      }
    }
  }
  return turned;
}

}  // namespace pelorin::imaging::tiff_detail
