// Drawing a CxImage onto a Qt paint device: the screen drawing that the viewer's
// windows compose over their background, and the scaled drawing that prints it.
// Both take the painter in the state the caller set up (its transform maps the
// caller's logical coordinates to device pixels, its clip limits what is drawn);
// a CDC hands over its painter with CDC::GetPainter().
//
// This lives apart from the imaging core so that the core needs no Qt.
#pragma once

#include <cstdint>

#include "image/cx_image.h"

class QPainter;
class QRect;

namespace pelorin::imaging {

// The raster operation of Stretch: copy the source over the destination.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// Draws `image` with its top-left corner at logical (x, y), `width` x `height`
// logical units large; a width or height below 0 takes the image's own. At the
// image's own size every image pixel covers exactly one logical unit. Pixels of
// the transparent palette index (indexed images) or of the transparent colour
// (24-bit images) are left out, and an alpha channel is composed over what the
// device already shows. `clip` (logical, may be null) limits the drawing further.
// A scaled image is resampled by taking the nearest pixel, or smoothly with
// `smooth`. Only the part that the painter's clip and device can show is
// converted, so a repaint costs what it shows. The painter's state is restored.
// Returns false for an empty image or a painter that is not active.
bool Draw(const CxImage& image, QPainter* painter, long x = 0, long y = 0, long width = -1, long height = -1,
          const QRect* clip = nullptr, bool smooth = false);

// Draws the whole of `image` into `destination` (logical), scaled by dropping or
// repeating pixels (nearest pixel, no smoothing), opaque: transparency and alpha
// are ignored. Only kSrcCopy is supported. Returns false for an empty image, an
// empty destination, another raster operation or a painter that is not active.
bool Stretch(const CxImage& image, QPainter* painter, const QRect& destination, std::uint32_t rasterOperation);

}  // namespace pelorin::imaging
