// Black and white from grey by a local adaptive threshold, for the working grid (the
// window sizes are set for pages near 300 dpi).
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

// `grey` thresholded for a working grid of `working` pixels: levelled against its
// paper on its own grid, then that and its resampled copy thresholded at the middle
// level. A `threshold` of the caller's thresholds the page resampled to the working
// grid instead, and the page's own plane is that one mapped back by majority.
InkPlanes ThresholdForWorkingGrid(const cv::Mat& grey, cv::Size working, WorkingGridThreshold threshold = nullptr);

}  // namespace pelorin::scan
