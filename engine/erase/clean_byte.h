// The pixel-by-pixel cleaning of line erasure (erase_segment.h): the row above a cut
// row loses the pixels that neither stand on black diagonals nor have black beside them.
// Bit layout as in work_image.h.
#pragma once

#include <cstdint>

namespace pelorin {

// Clears each black pixel of byte `column` of `row` that has white on both sides, or
// white at both diagonals in `rowAbove` (the row above `row`), taking the pixels from
// the leftmost (mask 0x80) to the rightmost, so that a pixel cleared counts as white
// for its right-hand neighbour. The neighbours of the byte's end pixels lie in bytes
// column - 1 and column + 1; past the row's last byte (column + 1 == stride) they are
// white and nothing there is read. Requires column >= 1. Only byte `column` of `row`
// changes.
void CleanByte(std::uint8_t* row, const std::uint8_t* rowAbove, std::int32_t stride, std::int32_t column);

}  // namespace pelorin
