#include "rakes/teeth.h"

namespace pelorin {

// A tooth begins at every column with a height whose left neighbour has none; the
// sum without a branch per column lets the compiler take many columns per step.
std::int32_t CountTeeth(const std::int32_t* heights, std::int32_t count) {
  if (count <= 0) return 0;
  std::int32_t teeth = heights[0] != 0 ? 1 : 0;
  for (std::int32_t b = 1; b < count; ++b) teeth += (heights[b] != 0) & (heights[b - 1] == 0);
  return teeth;
}

void CollectTeeth(const std::int32_t* heights, std::int32_t count, ToothSpan* teeth) {
  std::int32_t b = 0;
  while (b < count) {
    if (heights[b] == 0) {
      ++b;
      continue;
    }
    const std::int32_t start = b;
    std::int64_t sum = 0;
    while (b < count && heights[b] != 0) sum += heights[b++];
    ToothSpan& tooth = *teeth++;
    tooth.start = start;
    tooth.end = b - 1;
    tooth.width = b - start;
    // Heights 12 and 15 give 27 / 2 = 13.
    tooth.height = static_cast<std::int32_t>(sum / tooth.width);
  }
}

}  // namespace pelorin
