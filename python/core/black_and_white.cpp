/*
 * Passes a 1-bit page through untouched, palette included, and reduces others through CxImage,
 * turning a failed reduction into a CleaningError with its message.
 */
#include "core/black_and_white.h"

#include <utility>

#include "core/binding_errors.h"
#include "image/cx_image.h"

namespace pelorin::python {

imaging::Raster ToBlackAndWhite(imaging::Raster page) {
  if (page.bpp == 1) return page;
  imaging::CxImage image(std::move(page));
  if (!image.DecreaseBpp(1, false, nullptr, 0))
    throw CleaningError("cannot reduce the page to black and white: " + image.GetLastError());
  return image.GetRaster();
}

}  // namespace pelorin::python
