// The resolution an EXIF block records (IFD0's XResolution, YResolution and
// ResolutionUnit), for JPEG files that carry it in an APP1 segment instead of, or
// beside, a JFIF density.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pelorin::imaging {

struct ExifDensity {
  double xdpi = 0;
  double ydpi = 0;
};

// Reads the density from the body of an APP1 segment (starting at "Exif\0\0"). Returns
// nothing when the segment is not EXIF, holds no XResolution or YResolution, has a
// zero or unknown unit, a zero denominator, or is cut short: every offset is checked
// against the segment before it is read. A missing ResolutionUnit means inches, as
// the standard's default says.
std::optional<ExifDensity> ReadExifDensity(std::span<const std::uint8_t> segment);

}  // namespace pelorin::imaging
