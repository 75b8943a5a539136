// Pages with combs drawn on them, for the rake detection and erasure tests, and the
// page of the worked example that the whole run is checked against.
#pragma once

#include <cstdint>

#include "support/line_detection_stand_in.h"
#include "support/test_pages.h"

namespace pelorin::test {

// Teeth `width` pixels wide at columns first, first + pitch, ... (count of them), each
// over rows top..bottom.
inline void DrawTeeth(WorkImage& image, std::int32_t first, std::int32_t pitch, std::int32_t count, std::int32_t width,
                      std::int32_t top, std::int32_t bottom) {
  for (std::int32_t k = 0; k < count; ++k)
    FillRect(image, first + k * pitch, top, first + k * pitch + width - 1, bottom);
}

// The worked example: a WorkImage of 400 x 120 with a band over rows 80-82 and
// columns 20-380, teeth two pixels wide every 30 columns from 30 to 360 over rows
// 60-79, and a stroke over columns 200-202 and rows 50-99.
inline constexpr std::int32_t kExampleWidth = 400;
inline constexpr std::int32_t kExampleHeight = 120;
inline constexpr LineSpec kExampleLine{16, 79, 376, 79, 3, kLineSolid};

inline void DrawWorkedExample(WorkImage& image) {
  FillRect(image, 20, 80, 380, 82);
  DrawTeeth(image, 30, 30, 12, 2, 60, 79);
  FillRect(image, 200, 50, 202, 99);
}

inline bool InExampleStroke(std::int32_t row, std::int32_t x) { return x >= 200 && x <= 202 && row >= 50 && row <= 99; }

}  // namespace pelorin::test
