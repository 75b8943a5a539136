// The resolution of a grey page that carries none, estimated from its content the way
// OCR engines do for untagged scans: from the typical height of its characters.
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include "image/raster.h"

namespace pelorin::scan {

// The estimated resolution (dots per inch, the same on both axes) of `grey` (8 bits,
// 0 black), from the height that most of its characters share, or nothing when the
// page shows too few characters, or no height that enough of them share, to
// estimate with confidence.
std::optional<double> ResolutionFromContent(const cv::Mat& grey);

// The same estimate for a 1-bit page, whose ink (the darker of its two colours) needs
// no threshold, measured on its packed bits.
std::optional<double> ResolutionFromContent(const imaging::Raster& oneBit);

}  // namespace pelorin::scan
