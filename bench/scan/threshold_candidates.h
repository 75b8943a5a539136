// The local adaptive thresholds the front end's own was chosen against, for the quality
// harness to measure side by side on the same degraded pages (bench/RESULTS.md records
// the comparison). Each takes a grey page on the working grid (8 bits, 0 black) and
// gives ink as 255, paper as 0; CleanScan takes any of them as its WorkingGridThreshold.
#pragma once

#include <opencv2/core.hpp>

namespace pelorin::bench {

cv::Mat Sauvola(const cv::Mat& grey);              // Leptonica's pixSauvolaBinarizeTiled
cv::Mat ContrastNormSauvola(const cv::Mat& grey);  // Leptonica's pixSauvolaOnContrastNorm: local contrast stretched first
cv::Mat BackgroundNormOtsu(const cv::Mat& grey);   // Leptonica's pixOtsuThreshOnBackgroundNorm: paper levelled, then Otsu
cv::Mat MeanOffset(const cv::Mat& grey);           // OpenCV's adaptiveThreshold: darker than the local Gaussian mean by an offset

}  // namespace pelorin::bench
