// BitCountTable: the number of set bits (black pixels) of every byte value.
#pragma once

#include <array>
#include <cstdint>

namespace pelorin {

inline constexpr std::array<std::uint8_t, 256> BitCountTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int count = 0;
    for (int bits = value; bits != 0; bits >>= 1) count += bits & 1;
    table[value] = static_cast<std::uint8_t>(count);
  }
  return table;
}();

}  // namespace pelorin
