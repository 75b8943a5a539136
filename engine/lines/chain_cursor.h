// ChainCursor: one cell of a transition map (or of a copy with its geometry),
// addressed by byte offset and bit mask, and the steps that walks along a chain of
// marks take.
//
// Cells follow the bit layout of work_image.h: cell (row, column) is the bit
// mask = 0x80 >> (column % 8) in byte offset = row * stride + column / 8. Moving one
// column right shifts the mask right, from mask 1 to mask 0x80 of the next byte;
// moving left shifts it left, from 0x80 to mask 1 of the previous byte.
//
// Nothing here checks bounds. Callers rely on the border invariants of the maps
// (cell_map.h): marks lie in rows 2 .. height - 4 and columns 1 .. width - 1 and
// every row has a spare 0 bit right of its last cell, so a step to a neighbour of a
// set cell stays inside the map.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace pelorin {

struct ChainCursor {
  std::int32_t row;
  std::int32_t column;
  std::size_t offset;  // row * stride + column / 8
  std::uint8_t mask;   // 0x80 >> (column % 8)
};

enum class ChainSide { kLeft, kRight };

inline ChainCursor CursorAt(std::size_t stride, std::int32_t row, std::int32_t column) {
  return ChainCursor{row, column, static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column / 8),
                     static_cast<std::uint8_t>(0x80u >> (column % 8))};
}

inline bool IsSet(const std::uint8_t* bits, const ChainCursor& cell) { return (bits[cell.offset] & cell.mask) != 0; }

inline void ClearCell(std::uint8_t* bits, const ChainCursor& cell) {
  bits[cell.offset] = static_cast<std::uint8_t>(bits[cell.offset] & ~cell.mask);
}

// The cell one column to `side` in the same row.
inline ChainCursor Beside(ChainCursor cell, ChainSide side) {
  if (side == ChainSide::kRight) {
    ++cell.column;
    if (cell.mask == 0x01) {
      cell.mask = 0x80;
      ++cell.offset;
    } else {
      cell.mask = static_cast<std::uint8_t>(cell.mask >> 1);
    }
  } else {
    --cell.column;
    if (cell.mask == 0x80) {
      cell.mask = 0x01;
      --cell.offset;
    } else {
      cell.mask = static_cast<std::uint8_t>(cell.mask << 1);
    }
  }
  return cell;
}

// The cell `rows` rows below (negative: above) in the same column.
inline ChainCursor Down(ChainCursor cell, std::size_t stride, std::int32_t rows) {
  cell.row += rows;
  cell.offset = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cell.offset) +
                                         static_cast<std::ptrdiff_t>(stride) * rows);
  return cell;
}

// Moves `cell` to the first set cell among up, straight and down in the neighbouring
// column on `side` (the order in which every chain walk prefers them). Returns
// false, leaving `cell` as it was, when none of the three is set.
inline bool StepAlongChain(const std::uint8_t* bits, std::size_t stride, ChainCursor& cell, ChainSide side) {
  const ChainCursor straight = Beside(cell, side);
  for (std::int32_t rows : {-1, 0, 1}) {
    const ChainCursor next = Down(straight, stride, rows);
    if (IsSet(bits, next)) {
      cell = next;
      return true;
    }
  }
  return false;
}

// Rows from `cell` down to the first set cell below it in its column (a run's
// lower-edge mark, seen from its upper-edge mark), or 0 when there is none before
// the map's last row (`height` - 1) has been searched.
inline std::int32_t MarkDistanceBelow(const std::uint8_t* bits, std::size_t stride, std::int32_t height,
                                      const ChainCursor& cell) {
  const std::uint8_t* byte = bits + cell.offset;
  for (std::int32_t row = cell.row + 1; row < height; ++row) {
    byte += stride;
    if ((*byte & cell.mask) != 0) return row - cell.row;
  }
  return 0;
}

// The first byte of `row` at index `from` or later that is not zero, or `end` when
// there is none before it. Most of a map is empty; eight bytes are tested at once
// where eight remain.
inline std::int32_t NextNonEmptyByte(const std::uint8_t* row, std::int32_t from, std::int32_t end) {
  for (; from + 8 <= end; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, row + from, sizeof word);
    if (word == 0) continue;
    // The word's first byte in memory is its lowest on a little-endian machine.
    if constexpr (std::endian::native == std::endian::little) return from + std::countr_zero(word) / 8;
    return from + std::countl_zero(word) / 8;
  }
  while (from < end && row[from] == 0) ++from;
  return from;
}

}  // namespace pelorin
