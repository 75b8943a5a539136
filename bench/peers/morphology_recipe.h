// The morphological recipe that both peers follow, the way a user removes form
// lines with their short teeth from a 1-bit page with a general imaging library:
//
//   lines   = open(page, horizontal brick lineLength x 1)   the long horizontal lines
//   strokes = open(page, vertical brick 1 x toothLength)     everything tall enough to be a tooth
//   band    = dilate(lines, upwards by bandRows)             the rows just above each line
//   teeth   = strokes AND band                               vertical strokes standing on a line
//   result  = page AND NOT (lines OR teeth)
//
// The sizes are pixels at 300 dpi and scale with the page's resolution. kBestAt300
// holds the sizes that the sweep (peer_sweep.cpp, its table in
// bench/results/sweep.md) found best on generated pages of every style: the
// smallest sum of the share of comb pixels left and the share of other ink removed.
#pragma once

#include <cstdint>

namespace pelorin::bench {

struct MorphologySizes {
  std::int32_t lineLength;   // width of the horizontal brick
  std::int32_t toothLength;  // height of the vertical brick
  std::int32_t bandRows;     // rows above a line in which vertical strokes count as teeth
};

inline constexpr MorphologySizes kBestAt300{60, 12, 24};

// `at300` scaled to `dpi`, rounded to whole pixels.
inline MorphologySizes SizesForDpi(std::int32_t dpi, MorphologySizes at300 = kBestAt300) {
  const auto scale = [dpi](std::int32_t pixels) { return (pixels * dpi + 150) / 300; };
  return {scale(at300.lineLength), scale(at300.toothLength), scale(at300.bandRows)};
}

}  // namespace pelorin::bench
