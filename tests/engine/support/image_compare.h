// Pixel-by-pixel comparison of two WorkImages, for tests that state a whole page.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "interface/work_image.h"

namespace pelorin::test {

// Empty when both images have the same pixels (bits right of the last pixel are
// ignored); otherwise the number of differing pixels and the first few of them.
inline std::string PixelDifferences(const WorkImage& actual, const WorkImage& expected) {
  std::ostringstream report;
  if (actual.width != expected.width || actual.height != expected.height) return "geometry differs";
  long differing = 0;
  for (std::int32_t row = 0; row < actual.height; ++row) {
    for (std::int32_t x = 0; x < actual.width; ++x) {
      const bool got = PixelAt(actual, row, x);
      if (got == PixelAt(expected, row, x)) continue;
      if (++differing <= 8) report << " (row " << row << ", x " << x << ") is " << (got ? "black" : "white") << ";";
    }
  }
  if (differing == 0) return {};
  return std::to_string(differing) + " pixels differ:" + report.str();
}

}  // namespace pelorin::test
