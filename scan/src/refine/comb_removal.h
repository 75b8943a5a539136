// What is removed from the working page and the combs it was removed for: what each
// refinement after the engine takes and gives back (refine_removal.h).
#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "pelorin/pelorin.hpp"

namespace pelorin::scan {

struct CombRemoval {
  cv::Mat removed;                   // CV_8U of the page's size: 255 where ink is removed, else 0
  std::vector<pelorin::Comb> combs;  // on the working grid, in the order found
};

}  // namespace pelorin::scan
