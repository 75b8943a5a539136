/*
 * Compares CleanByte with a plain pixel-by-pixel model on 3000 random pairs of rows. The fixed
 * seed makes a failing trial repeatable.
 */
#include "erase/clean_byte.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pelorin {
namespace {

// Columns past the end of the row count as white, which gives the last byte its missing neighbour;
// x must not be negative.
bool Pixel(const std::vector<std::uint8_t>& row, std::int32_t x) {
  if (x / 8 >= static_cast<std::int32_t>(row.size())) return false;
  return (row[x / 8] & (0x80u >> (x % 8))) != 0;
}

// Every byte of rows one to six bytes long (the last byte has no right-hand
// neighbour), on random rows of every density, against the cleaning pixel by pixel.
TEST(CleanByteTest, MatchesThePixelByPixelCleaning) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const auto stride = static_cast<std::int32_t>(2 + random() % 5);
    // A bit is set with a chance of one to four quarters, so density 3 gives entirely black bytes.
    const unsigned density = random() % 4;
    const auto randomByte = [&] {
      std::uint8_t byte = 0;
      for (int k = 0; k < 8; ++k)
        if (random() % 4 <= density) byte = static_cast<std::uint8_t>(byte | (1u << k));
      return byte;
    };
    std::vector<std::uint8_t> row(stride);
    std::vector<std::uint8_t> above(stride);
    for (std::int32_t b = 0; b < stride; ++b) {
      row[b] = randomByte();
      above[b] = randomByte();
    }
    // Column 0 is left out, so x - 1 stays inside the row.
    const auto column = static_cast<std::int32_t>(1 + random() % (stride - 1));
    std::vector<std::uint8_t> expected = row;
    // The model changes the row as it goes, so the left neighbour is already cleaned and the right
    // one is not. Take two black pixels, x and x + 1, with only x black above: x goes because its
    // diagonals are white, and then x + 1 goes because its sides are. Judged on the untouched row,
    // x + 1 would stay.
    for (std::int32_t x = 8 * column; x < 8 * column + 8; ++x) {
      if (!Pixel(expected, x)) continue;
      const bool diagonalsWhite = !Pixel(above, x - 1) && !Pixel(above, x + 1);
      const bool sidesWhite = !Pixel(expected, x - 1) && !Pixel(expected, x + 1);
      if (diagonalsWhite || sidesWhite) expected[x / 8] = static_cast<std::uint8_t>(expected[x / 8] & ~(0x80u >> (x % 8)));
    }
    CleanByte(row.data(), above.data(), stride, column);
    // Comparing whole rows also catches a change outside the chosen byte.
    ASSERT_EQ(row, expected) << "trial " << trial << ", stride " << stride << ", column " << column;
  }
}

}  // namespace
}  // namespace pelorin
