#include "erase/clean_byte.h"

namespace pelorin {
namespace {

// Byte `column` of `row` with its two neighbouring pixels: bit 9 is the pixel left of
// the byte, bits 8 down to 1 the byte's pixels from its leftmost, bit 0 the pixel right
// of it, white past the row's last byte.
unsigned WithNeighbours(const std::uint8_t* row, std::int32_t stride, std::int32_t column) {
  const unsigned right = column + 1 < stride ? row[column + 1] >> 7 : 0u;
  return ((row[column - 1] & 1u) << 9) | (static_cast<unsigned>(row[column]) << 1) | right;
}

}  // namespace

// The byte and its neighbours are held in one word: a pixel's neighbours are the bits
// beside its own, and a pixel cleared counts as white for the next one at once.
void CleanByte(std::uint8_t* row, const std::uint8_t* rowAbove, std::int32_t stride, std::int32_t column) {
  // Inside a line most of these bytes were already cut white: nothing to look at.
  if (row[column] == 0) return;
  const unsigned above = WithNeighbours(rowAbove, stride, column);
  const unsigned diagonalsWhite = ~((above >> 1) | (above << 1));
  unsigned pixels = WithNeighbours(row, stride, column);
  for (unsigned bit = 1u << 8; bit > 1u; bit >>= 1) {
    if ((pixels & bit) == 0) continue;
    const bool sidesWhite = (pixels & ((bit << 1) | (bit >> 1))) == 0;
    if (sidesWhite || (diagonalsWhite & bit) != 0) pixels &= ~bit;
  }
  row[column] = static_cast<std::uint8_t>(pixels >> 1);
}

}  // namespace pelorin
