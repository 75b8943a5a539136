/*
 * Splits column heights into teeth at the zero columns. CountTeeth sizes the array that
 * CollectTeeth fills without a bounds check, so both must agree on what a run is.
 */
#include "rakes/teeth.h"

namespace pelorin {

std::int32_t CountTeeth(const std::int32_t* heights, std::int32_t count) {
  std::int32_t teeth = 0;
  for (std::int32_t b = 0; b < count; ++b) {
    if (heights[b] != 0 && (b == 0 || heights[b - 1] == 0)) ++teeth;
  }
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
