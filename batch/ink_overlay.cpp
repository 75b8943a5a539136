/*
 * Builds a new raster pixel by pixel: the mask `removed` is asked first, and the input's colour is
 * looked up only where the mask is clear.
 */
#include "batch/ink_overlay.h"

#include "image/raster_access.h"

namespace pelorin::batch {

imaging::Raster BuildOverlay(const imaging::Raster& input, const imaging::Raster& removed) {
  imaging::Raster overlay;
  overlay.width = input.width;
  overlay.height = input.height;
  overlay.bpp = 24;
  overlay.xdpi = removed.xdpi;
  overlay.ydpi = removed.ydpi;
  // The buffer size follows from the fields set above, so they must be filled in before this.
  overlay.pixels.assign(static_cast<std::size_t>(overlay.stride() * overlay.height), 0);
  for (std::int32_t y = 0; y < overlay.height; ++y) {
    for (std::int32_t x = 0; x < overlay.width; ++x) {
      if (imaging::PixelIndex(removed, x, y) != 0) {
        imaging::SetPixelColour(overlay, x, y, 255, 0, 0);
        continue;
      }
      const imaging::RgbQuad colour = imaging::PixelColour(input, x, y);
      imaging::SetPixelColour(overlay, x, y, colour.red, colour.green, colour.blue);
    }
  }
  return overlay;
}

}  // namespace pelorin::batch
