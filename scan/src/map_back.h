// From the working grid back to the input's grid: an input pixel takes a plane's
// value when more than half of its area is set on the working grid, partly covered
// working pixels weighed by their share.
#pragma once

#include <opencv2/core.hpp>

#include "image/raster.h"

namespace pelorin::scan {

// `plane` (1 bit, bit value 1 set, on the working grid) on a grid of `inputWidth` x
// `inputHeight` pixels, 1 bit, palette {white, black}. The work grows with the set
// pixels, not with the page: the planes mapped back (what the engine removed) are
// sparse.
imaging::Raster MajorityOnInput(const imaging::Raster& plane, int inputWidth, int inputHeight);

// `plane` (255 set, 0 clear, on the input's grid) resampled to `width` x `height`
// in grey, by linear interpolation, and set where it is at least half set: the way a
// 1-bit page goes to the working grid without being thresholded anew.
cv::Mat ResampleBinary(const cv::Mat& plane, int width, int height);

}  // namespace pelorin::scan
