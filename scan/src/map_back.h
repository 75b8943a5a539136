// From the working grid back to the input's grid: an input pixel takes a plane's
// value when more than half of its area is set on the working grid (OpenCV's
// area-weighted resize, which weighs partly covered working pixels by their share).
#pragma once

#include <opencv2/core.hpp>

namespace pelorin::scan {

// `plane` (255 set, 0 clear) on a grid of `inputWidth` x `inputHeight` pixels.
cv::Mat MajorityOnInput(const cv::Mat& plane, int inputWidth, int inputHeight);

// `plane` (255 set, 0 clear, on the input's grid) resampled to `width` x `height`
// in grey, by linear interpolation, and set where it is at least half set: the way a
// 1-bit page goes to the working grid without being thresholded anew.
cv::Mat ResampleBinary(const cv::Mat& plane, int width, int height);

}  // namespace pelorin::scan
