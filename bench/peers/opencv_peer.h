// The OpenCV peer: the recipe of morphology_recipe.h with morphologyEx, dilate and
// the bitwise operations on an 8-bit image (0 paper, 255 ink), as OpenCV's
// morphology wants it. The page is unpacked from 1 bit to 8 bits per pixel on the
// way in and packed again on the way out.
#pragma once

#include <opencv2/core.hpp>

#include "formgen/bit_page.h"
#include "peers/morphology_recipe.h"

namespace pelorin::bench {

class OpenCvPeer {
 public:
  explicit OpenCvPeer(MorphologySizes sizes);

  // The page with its combs removed: unpacked, the recipe, packed again.
  formgen::BitPage Run(const formgen::BitPage& page) const;

  // The recipe alone, on an 8-bit image. The result stays valid until the next call.
  const cv::Mat& RunOnMat(const cv::Mat& page) const;

  // The page unpacked into `into`, which is reallocated only when its size or type
  // does not fit.
  static void ToMat(const formgen::BitPage& page, cv::Mat& into);
  static formgen::BitPage FromMat(const cv::Mat& image);

 private:
  cv::Mat horizontal_;
  cv::Mat vertical_;
  cv::Mat upwards_;  // a column of bandRows + 1 ones, anchored at its top
  // Working images kept from page to page, as a loop over pages would keep them:
  // OpenCV reuses an output whose size and type fit, so the recipe allocates
  // nothing after the first page of a size.
  mutable cv::Mat input_, lines_, strokes_, band_, result_;
};

}  // namespace pelorin::bench
