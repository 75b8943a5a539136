// Black and white from grey by a local adaptive threshold, on the working grid (the
// window sizes are set for pages near 300 dpi).
//
#pragma once

#include <opencv2/core.hpp>

#include "scan/clean_scan.h"

namespace pelorin::scan {

// The ink plane (255 ink, 0 paper) of `grey` (8 bits, 0 black).
cv::Mat AdaptiveThreshold(const cv::Mat& grey, AdaptiveMethod method = AdaptiveMethod::kContrastNormSauvola);

}  // namespace pelorin::scan
