// Black and white from grey by a local adaptive threshold, for the working grid (the
// window sizes are set for pages near 300 dpi).
//
#pragma once

#include <opencv2/core.hpp>

#include "image/raster.h"
#include "scan/clean_scan.h"

namespace pelorin::scan {

// One grey page (8 bits, 0 black) in black and white, 1 bit, palette {white, black}.
struct InkPlanes {
  imaging::Raster working;  // on the working grid, for the engine
  imaging::Raster input;    // on the page's own grid
};

// `grey` thresholded for a working grid of `working` pixels. The Leptonica methods and
// OpenCV's mean offset threshold the page resampled to the working grid, and the
// page's own plane is that one mapped back by majority; kPaperLevel levels the page
// against its paper on its own grid and thresholds that and its resampled copy.
InkPlanes ThresholdForWorkingGrid(const cv::Mat& grey, cv::Size working,
                                  AdaptiveMethod method = AdaptiveMethod::kPaperLevel);

}  // namespace pelorin::scan
