#include "lines/stray_runs.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace pelorin {
namespace {

// Sixty-four cells of a map row as one word, the row's first cell of the word in the
// top bit, so that a shift by one moves every cell to its neighbour's column. The last
// word of a row may be short; the cells past the row read as 0 and are not written.
class RowWords {
 public:
  explicit RowWords(std::int32_t rowBytes) : rowBytes_(rowBytes), count_((rowBytes + 7) / 8) {}

  std::int32_t count() const { return count_; }

  // The first word from `word` on that is not 0, or count() when there is none. A
  // whole word is tested as it lies in memory, without putting its bytes in order.
  std::int32_t NextNonZero(const std::uint8_t* row, std::int32_t word) const {
    for (const std::int32_t whole = rowBytes_ / 8; word < whole; ++word) {
      std::uint64_t value;
      std::memcpy(&value, row + 8 * word, sizeof value);
      if (value != 0) return word;
    }
    return word < count_ && Load(row, word) != 0 ? word : count_;
  }

  std::uint64_t Load(const std::uint8_t* row, std::int32_t word) const {
    if (word < 0 || word >= count_) return 0;
    const std::int32_t first = 8 * word;
    if (first + 8 <= rowBytes_) return LoadBigEndian(row + first);
    const std::int32_t tail = rowBytes_ - first;
    // A short last word is the end of the eight bytes that end the row, where the row
    // has eight.
    if (rowBytes_ >= 8) return LoadBigEndian(row + rowBytes_ - 8) << (8 * (8 - tail));
    std::uint64_t value = 0;
    for (std::int32_t k = 0; k < tail; ++k) value |= std::uint64_t{row[first + k]} << (56 - 8 * k);
    return value;
  }

  void Store(std::uint8_t* row, std::int32_t word, std::uint64_t value) const {
    const std::int32_t first = 8 * word;
    if (first + 8 <= rowBytes_) return StoreBigEndian(row + first, value);
    const std::int32_t tail = rowBytes_ - first;
    if (rowBytes_ >= 8) {
      const std::uint64_t keptBytes = ~std::uint64_t{0} << (8 * tail);  // the bytes before the word's own
      const std::uint64_t whole = LoadBigEndian(row + rowBytes_ - 8);
      return StoreBigEndian(row + rowBytes_ - 8, (whole & keptBytes) | (value >> (8 * (8 - tail))));
    }
    for (std::int32_t k = 0; k < tail; ++k) row[first + k] = static_cast<std::uint8_t>(value >> (56 - 8 * k));
  }

 private:
  static std::uint64_t LoadBigEndian(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    return value;
  }
  static void StoreBigEndian(std::uint8_t* bytes, std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    std::memcpy(bytes, &value, sizeof value);
  }

  std::int32_t rowBytes_;
  std::int32_t count_;
};

// Each cell of `word` (of a row whose words are `before`, `word`, `after`) given the
// value of the cell on its left, and of the cell on its right.
std::uint64_t FromLeft(std::uint64_t before, std::uint64_t word) { return (word >> 1) | (before << 63); }
std::uint64_t FromRight(std::uint64_t word, std::uint64_t after) { return (word << 1) | (after >> 63); }

// The cells of `starts` and every cell after one of them (rightwards) while `within`
// holds without a break; `starts` lies within `within`. Six doubling steps cover the
// word: after the step of shift s, a cell knows whether a start lies among the 2s
// cells ending at it with `within` holding all the way.
std::uint64_t SpreadRight(std::uint64_t starts, std::uint64_t within) {
  for (int shift = 1; shift < 64; shift *= 2) {
    starts |= within & (starts >> shift);
    within &= within >> shift;
  }
  return starts;
}

class StrayRunPass {
 public:
  StrayRunPass(std::uint8_t* workingCopy, WorkImage& changeMap, const WorkImage& onsetMap, std::int32_t tallestRun)
      : working_(workingCopy),
        change_(changeMap.pixels),
        onset_(onsetMap.pixels),
        stride_(static_cast<std::size_t>(changeMap.stride)),
        height_(changeMap.height),
        tallestRun_(tallestRun),
        words_(changeMap.stride) {}

  void Run() {
    for (std::int32_t row = 0; row < height_; ++row) {
      const std::uint8_t* marks = RowOf(working_, row);
      std::uint64_t keptBefore = 0;  // whether the last cell of the word before is kept
      std::int32_t word = NextMarkedWord(marks, 0);
      while (word < words_.count()) {
        keptBefore = DecideWord(row, word, keptBefore);
        const std::int32_t next = NextMarkedWord(marks, word + 1);
        if (next != word + 1) keptBefore = 0;
        word = next;
      }
    }
  }

 private:
  template <typename Byte>
  Byte* RowOf(Byte* pixels, std::int32_t row) const {
    return pixels + static_cast<std::size_t>(row) * stride_;
  }

  // Most of a map is empty: the first word from `word` on that holds a mark.
  std::int32_t NextMarkedWord(const std::uint8_t* row, std::int32_t word) const { return words_.NextNonZero(row, word); }

  // Decides the marks of one word of `row` (not empty), given whether the last cell
  // of the word before is kept; returns whether its own last cell is.
  std::uint64_t DecideWord(std::int32_t row, std::int32_t word, std::uint64_t keptBefore) {
    std::uint8_t* working = RowOf(working_, row);
    const std::uint8_t* onset = RowOf(onset_, row);
    const std::uint64_t upper = words_.Load(onset, word);
    if (upper == 0) {
      words_.Store(working, word, 0);
      return 0;
    }
    // Marks with no other mark within `tallestRun` rows below: their runs are too
    // tall. A mark with none down to the map's last row has no run to measure and is
    // not taken for a tall one.
    std::uint64_t tall = upper;
    std::int32_t below = 1;
    for (; below <= tallestRun_ && row + below < height_ && tall != 0; ++below) {
      tall &= ~words_.Load(RowOf(change_, row + below), word);
    }
    if (below <= tallestRun_ && tall != 0) tall = 0;

    std::uint64_t company = FromRight(upper, words_.Load(onset, word + 1));
    if (row > 0) {
      const std::uint8_t* keptAbove = RowOf(working_, row - 1);
      const std::uint64_t above = words_.Load(keptAbove, word);
      company |= FromLeft(words_.Load(keptAbove, word - 1), above) | FromRight(above, words_.Load(keptAbove, word + 1));
    }
    if (row + 1 < height_) {
      const std::uint8_t* onsetBelow = RowOf(onset_, row + 1);
      const std::uint64_t next = words_.Load(onsetBelow, word);
      company |= FromLeft(words_.Load(onsetBelow, word - 1), next) | FromRight(next, words_.Load(onsetBelow, word + 1));
    }
    const std::uint64_t candidates = upper & ~tall;
    const std::uint64_t kept = SpreadRight(candidates & (company | (keptBefore << 63)), candidates);
    words_.Store(working, word, kept);

    // A removed run leaves the ChangeMap with its lower-edge mark, the first mark
    // below it in its column.
    std::uint64_t removed = upper & ~kept;
    if (removed != 0) {
      std::uint8_t* change = RowOf(change_, row);
      words_.Store(change, word, words_.Load(change, word) & ~removed);
    }
    for (std::int32_t lower = row + 1; lower < height_ && removed != 0; ++lower) {
      std::uint8_t* changeBelow = RowOf(change_, lower);
      const std::uint64_t found = words_.Load(changeBelow, word) & removed;
      if (found == 0) continue;
      words_.Store(changeBelow, word, words_.Load(changeBelow, word) & ~found);
      removed &= ~found;
    }
    return kept & 1;
  }

  std::uint8_t* working_;
  std::uint8_t* change_;
  const std::uint8_t* onset_;
  std::size_t stride_;
  std::int32_t height_;
  std::int32_t tallestRun_;
  RowWords words_;
};

}  // namespace

// The pass visits marks one by one, but what it decides for a mark p = (r, c) can be
// read off the maps a row at a time. When the pass reaches row r, the working copy
// holds in row r - 1 the kept marks of that row, in row r the upper-edge marks of row
// r (every lower-edge mark there was cleared from the mark above it) of which those
// left of c have been decided, and in row r + 1 the upper-edge marks of that row and
// the lower-edge marks of runs one row tall under not yet visited marks of row r;
// such a mark at c + 1 has its own upper mark beside p, which counts already. So p
// is kept exactly when its run is not too tall and a kept mark of row r - 1 lies at
// c - 1 or c + 1, an upper-edge mark at (r, c + 1), (r + 1, c - 1) or (r + 1, c + 1),
// or the mark at (r, c - 1) is kept: a rule along the row that a word of marks
// settles at once. The lower-edge mark of a removed run is the first mark below it.
void RemoveStrayRuns(std::uint8_t* workingCopy, WorkImage& changeMap, const WorkImage& onsetMap,
                     std::int32_t tallestRun) {
  StrayRunPass(workingCopy, changeMap, onsetMap, tallestRun).Run();
}

}  // namespace pelorin
