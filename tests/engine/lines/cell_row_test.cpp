#include "lines/cell_row.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace pelorin {
namespace {

// Every path against the per-byte rule, for every threshold and for rows from one
// byte to several vector steps plus every remainder, with bytes of paper, ink and
// everything between; every cell byte must be written, the cells past the row white.
TEST(CellRowTest, EveryPathMatchesThePerByteRule) {
  std::mt19937 random(2048);
  const auto pageByte = [&random] {
    switch (random() % 4) {
      case 0:
        return std::uint8_t{0x00};
      case 1:
        return std::uint8_t{0xFF};
      default:
        return static_cast<std::uint8_t>(random());
    }
  };
  for (const KernelPath path : {KernelPath::kPortable, KernelPath::kSse2, KernelPath::kAvx2, KernelPath::kAvx2Gfni}) {
    if (!KernelPathAvailable(path)) continue;
    for (std::int32_t threshold = 1; threshold <= 8; ++threshold) {
      for (std::int32_t pageBytes = 1; pageBytes <= 100; ++pageBytes) {
        SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(path) << " threshold " << threshold
                                          << " bytes " << pageBytes);
        std::vector<std::uint8_t> page(pageBytes);
        for (std::uint8_t& byte : page) byte = pageByte();
        const std::int32_t cellBytes = pageBytes / 8 + 1;
        std::vector<std::uint8_t> cells(cellBytes, 0xA5);
        BuildCellRow(page.data(), pageBytes, threshold, cells.data(), cellBytes, path);
        std::vector<std::uint8_t> expected(cellBytes, 0);
        for (std::int32_t j = 0; j < pageBytes; ++j)
          if (std::popcount(page[j]) >= threshold) expected[j / 8] |= static_cast<std::uint8_t>(0x80 >> (j % 8));
        EXPECT_EQ(cells, expected);
      }
    }
  }
}

}  // namespace
}  // namespace pelorin
