#include "map_back.h"

#include <opencv2/imgproc.hpp>

namespace pelorin::scan {

cv::Mat MajorityOnInput(const cv::Mat& plane, int inputWidth, int inputHeight) {
  if (plane.cols == inputWidth && plane.rows == inputHeight) return plane.clone();
  // 254 for set, so that exactly half an area (127) is not a majority.
  cv::Mat weights = plane / 255 * 254;
  cv::Mat share;
  cv::resize(weights, share, cv::Size(inputWidth, inputHeight), 0, 0, cv::INTER_AREA);
  cv::Mat majority;
  cv::threshold(share, majority, 127, 255, cv::THRESH_BINARY);
  return majority;
}

cv::Mat ResampleBinary(const cv::Mat& plane, int width, int height) {
  cv::Mat grey;
  cv::resize(plane, grey, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
  cv::Mat set;
  cv::threshold(grey, set, 127, 255, cv::THRESH_BINARY);
  return set;
}

}  // namespace pelorin::scan
