// Resolutions in the units files store them in (dots per inch, per centimetre, pixels
// per metre) and in dots per inch, the unit the rest of the system counts in; and
// which figures a file can mean as its resolution at all.
#pragma once

#include <cstdint>

#include "image/raster.h"

namespace pelorin::imaging {

inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kCentimetresPerInch = 2.54;

// Under one dot per inch a tag is a placeholder, not a resolution: no page is scanned
// that coarsely, and writers put 1 pixel per metre (BMP, PNG) or 0.001 dpi (TIFF)
// where they have nothing to say.
inline constexpr double kLeastTaggedDpi = 1.0;

enum class ResolutionUnit { kInch, kCentimetre, kMetre };

// `value` dots per `unit`, in dots per inch.
double DpiFrom(double value, ResolutionUnit unit);

// `dpi` in whole pixels per metre, rounded to nearest (at most 2^31 - 1); 0 for a dpi
// that is not positive.
std::uint32_t PixelsPerMetreFrom(double dpi);

// Whether a tag's figure, in dots per inch, is a resolution: finite and at least
// kLeastTaggedDpi.
bool IsTaggedResolution(double dpi);

// Gives `image` the resolution a file's tags say, in dots per inch: each axis whose
// figure is a resolution, from the file (the vertical one only when `yTagged`; else it
// takes the horizontal figure, not from the file); the others keep 96 dpi, not from
// the file.
void SetTaggedResolution(Raster& image, double xdpi, double ydpi, bool yTagged = true);

}  // namespace pelorin::imaging
