#include "rakes/column_heights.h"

#include <bit>
#include <cstddef>

namespace pelorin {
namespace {

constexpr std::int32_t kGapWalkSteps = 5;

std::int32_t ColumnHeight(const WorkImage& image, std::int32_t column, std::int32_t baseRow) {
  const auto mask = static_cast<std::uint8_t>(0x80u >> (column % 8));
  const std::uint8_t* byte = image.pixels + static_cast<std::ptrdiff_t>(baseRow) * image.stride + column / 8;
  std::int32_t row = baseRow;
  for (std::int32_t steps = 0; (*byte & mask) == 0 && row > 0 && steps < kGapWalkSteps; ++steps) {
    byte -= image.stride;
    --row;
  }
  if (row <= 0 || (*byte & mask) == 0) return 0;
  std::int32_t height = 0;
  while (row >= 1 && (*byte & mask) != 0) {
    ++height;
    --row;
    byte -= image.stride;
  }
  return height;
}

// Columns [first, first + N) of the row at `byte` (N = 8 or 64, the first column at
// the top bit), read as one word whose top bit is the first column.
template <typename Word>
Word LoadColumns(const std::uint8_t* byte) {
  if constexpr (sizeof(Word) == 1) {
    return *byte;
  } else {
    std::uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word = (word << 8) | byte[k];
    return word;
  }
}

// ColumnHeight of the 8 or 64 columns from page byte `byteIndex` on at once, as the
// caller keeps it (0 for kLowestToothRows or less), all from `baseRow`: heights[k] for
// the k-th column, one read per row for all of them instead of one per row and column.
// A column's run starts at one of the few steps of the gap walk, noted as a mask per
// step; its height is the number of steps from there to where it stops, written only
// for a tooth, so a row costs a few mask steps.
template <typename Word>
void WordColumnHeights(const WorkImage& image, std::int32_t byteIndex, std::int32_t baseRow, std::int32_t* heights) {
  constexpr std::int32_t kColumns = 8 * sizeof(Word);
  for (std::int32_t k = 0; k < kColumns; ++k) heights[k] = 0;
  Word startedAt[kGapWalkSteps + 1] = {};
  const auto noteStopped = [&](Word stopped, std::int32_t steps) {
    for (std::int32_t start = 0; start <= kGapWalkSteps && steps - start > kLowestToothRows; ++start) {
      for (Word columns = stopped & startedAt[start]; columns != 0; columns &= columns - 1) {
        heights[kColumns - 1 - std::countr_zero(columns)] = steps - start;
      }
    }
  };
  const std::uint8_t* byte = image.pixels + static_cast<std::ptrdiff_t>(baseRow) * image.stride + byteIndex;
  Word crossingGap = static_cast<Word>(~Word{0});  // white so far, within the rows a column may pass over
  Word rising = 0;                                 // inside the black run being counted
  std::int32_t row = baseRow;
  std::int32_t steps = 0;
  for (; row >= 1 && (crossingGap | rising) != 0; --row, ++steps, byte -= image.stride) {
    const Word bits = LoadColumns<Word>(byte);
    const auto stopped = static_cast<Word>(rising & ~bits);
    if (stopped != 0 && steps > kLowestToothRows) noteStopped(stopped, steps);
    rising &= bits;
    if (steps <= kGapWalkSteps) {
      startedAt[steps] = crossingGap & bits;
      rising |= startedAt[steps];
      crossingGap &= static_cast<Word>(~bits);
    } else {
      crossingGap = 0;
    }
  }
  // Runs still rising reached row 1.
  noteStopped(rising, steps);
}

}  // namespace

void MeasureColumnHeights(const WorkImage& image, std::int32_t firstColumn, std::int32_t columnCount,
                          std::int32_t baseRow, double tanA, std::int32_t* heights) {
  const auto rowOf = [&](std::int32_t b) {
    const auto offset = static_cast<std::int32_t>(static_cast<double>(b) * tanA);
    std::int32_t row = baseRow + offset;
    if (row >= image.height) row = image.height - 1;
    if (row < 1) row = 1;
    return row;
  };
  const auto keepTall = [](std::int32_t height) { return height > kLowestToothRows ? height : 0; };
  for (std::int32_t b = 0; b < columnCount;) {
    const std::int32_t column = firstColumn + b;
    if (column >= image.width) {
      heights[b++] = 0;
      continue;
    }
    // A byte or eight bytes of columns inside the page whose base rows agree (the
    // offsets only grow or only shrink with b, so the two ends tell) are measured in
    // one walk.
    const auto measureTogether = [&](std::int32_t columns, auto measure) {
      if (column % 8 != 0 || b + columns > columnCount || column + columns > image.width ||
          static_cast<std::int32_t>(static_cast<double>(b) * tanA) !=
              static_cast<std::int32_t>(static_cast<double>(b + columns - 1) * tanA)) {
        return false;
      }
      measure(image, column / 8, rowOf(b), heights + b);
      b += columns;
      return true;
    };
    if (measureTogether(64, WordColumnHeights<std::uint64_t>) || measureTogether(8, WordColumnHeights<std::uint8_t>)) {
      continue;
    }
    heights[b] = keepTall(ColumnHeight(image, column, rowOf(b)));
    ++b;
  }
}

}  // namespace pelorin
