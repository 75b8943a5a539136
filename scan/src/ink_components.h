// The 8-connected pieces of a page's ink, measured from the runs of ink along its rows
// without a label image: what the character-height statistics need, at the cost of one
// pass over the ink and a few words per run.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "image/raster.h"

namespace pelorin::scan {

struct InkComponent {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t area = 0;  // ink pixels
};

// The pieces of `ink`, an 8-bit plane that is ink where it is not 0, in no set order.
std::vector<InkComponent> InkComponentsOf(const cv::Mat& ink);

// The pieces of a 1-bit page's ink, read on its packed bits: ink is the darker of its
// two palette colours (none when they are equally light).
std::vector<InkComponent> InkComponentsOf(const imaging::Raster& oneBit);

}  // namespace pelorin::scan
