// The middle of a set of whole numbers, which the refinements take of their teeth's
// heights, widths and gaps so that a few odd ones do not move it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pelorin::scan {

// The median of `values` (not empty), which it reorders.
inline int Median(std::vector<int>& values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

}  // namespace pelorin::scan
