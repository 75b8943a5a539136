#include "lines/stray_runs.h"

#include <bit>
#include <cstddef>
#include <initializer_list>

#include "lines/chain_cursor.h"

namespace pelorin {
namespace {

// Straight above and below are left out: a run's own marks never count as company.
bool HasSideNeighbour(const std::uint8_t* bits, std::size_t stride, const ChainCursor& cell) {
  for (ChainSide side : {ChainSide::kRight, ChainSide::kLeft}) {
    const ChainCursor beside = Beside(cell, side);
    for (std::int32_t rows : {0, 1, -1}) {
      if (IsSet(bits, Down(beside, stride, rows))) return true;
    }
  }
  return false;
}

}  // namespace

void RemoveStrayRuns(std::uint8_t* workingCopy, WorkImage& changeMap, std::int32_t tallestRun) {
  const std::size_t stride = static_cast<std::size_t>(changeMap.stride);
  for (std::int32_t row = 0; row < changeMap.height; ++row) {
    // The pass only ever clears cells, so a byte found empty when the scan reaches it
    // has nothing left to visit.
    const std::uint8_t* rowBytes = workingCopy + static_cast<std::size_t>(row) * stride;
    for (std::int32_t byteIndex = NextNonEmptyByte(rowBytes, 0, changeMap.stride); byteIndex < changeMap.stride;
         byteIndex = NextNonEmptyByte(rowBytes, byteIndex + 1, changeMap.stride)) {
      const std::size_t offset = static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(byteIndex);
      // A mark's work clears only that mark in this row (its lower mark lies below), so
      // the byte's marks as read now are the ones to visit, first bit first.
      for (unsigned marks = workingCopy[offset]; marks != 0;) {
        const std::int32_t bit = std::countl_zero(static_cast<std::uint8_t>(marks));
        marks &= ~(0x80u >> bit);
        const ChainCursor mark = CursorAt(stride, row, byteIndex * 8 + bit);

        const bool isolated = !HasSideNeighbour(workingCopy, stride, mark);
        if (isolated) {
          ClearCell(workingCopy, mark);
          ClearCell(changeMap.pixels, mark);
        }
        const std::int32_t runRows = MarkDistanceBelow(workingCopy, stride, changeMap.height, mark);
        if (runRows == 0) continue;
        const ChainCursor lowerMark = Down(mark, stride, runRows);
        ClearCell(workingCopy, lowerMark);
        if (isolated) ClearCell(changeMap.pixels, lowerMark);
        if (runRows > tallestRun) {
          ClearCell(workingCopy, mark);
          ClearCell(changeMap.pixels, mark);
          ClearCell(changeMap.pixels, lowerMark);
        }
      }
    }
  }
}

}  // namespace pelorin
