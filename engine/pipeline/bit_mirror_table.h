// BitMirrorTable: every byte value with its bits in reverse order (bit 7 exchanged
// with bit 0, 6 with 1, 5 with 2, 4 with 3).
#pragma once

#include <array>
#include <cstdint>

namespace pelorin {

inline constexpr std::array<std::uint8_t, 256> BitMirrorTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (value & (1 << bit)) mirrored |= 0x80 >> bit;
    }
    table[value] = static_cast<std::uint8_t>(mirrored);
  }
  return table;
}();

}  // namespace pelorin
