#include "lines/stray_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pelorin {
namespace {

// A cell-shaped map held in a vector, cells in the engine's bit layout.
struct Map {
  std::int32_t width = 0;  // cells
  std::int32_t height = 0;
  std::int32_t stride = 0;
  std::vector<std::uint8_t> bits;

  Map(std::int32_t cells, std::int32_t rows) : width(cells), height(rows), stride(cells / 8 + 1) {
    bits.assign(static_cast<std::size_t>(stride) * rows, 0);
  }
  bool Get(std::int32_t row, std::int32_t column) const {
    return (bits[static_cast<std::size_t>(row) * stride + column / 8] & (0x80u >> (column % 8))) != 0;
  }
  void Set(std::int32_t row, std::int32_t column, bool value) {
    std::uint8_t& byte = bits[static_cast<std::size_t>(row) * stride + column / 8];
    const auto mask = static_cast<std::uint8_t>(0x80u >> (column % 8));
    byte = static_cast<std::uint8_t>(value ? byte | mask : byte & ~mask);
  }
  WorkImage Record() { return WorkImage{bits.data(), stride * height, width, height, stride, height}; }
};

// The pass as its contract states it, a mark at a time on single cells.
void ModelPass(Map& working, Map& change, std::int32_t tallestRun) {
  for (std::int32_t r = 0; r < working.height; ++r) {
    for (std::int32_t c = 0; c < working.width; ++c) {
      if (!working.Get(r, c)) continue;
      bool company = false;
      for (const std::int32_t dc : {1, -1})
        for (const std::int32_t dr : {0, 1, -1}) company = company || working.Get(r + dr, c + dc);
      if (!company) {
        working.Set(r, c, false);
        change.Set(r, c, false);
      }
      std::int32_t i = 1;
      while (r + i < working.height && !working.Get(r + i, c)) ++i;
      if (r + i == working.height) continue;
      working.Set(r + i, c, false);
      if (!company) change.Set(r + i, c, false);
      if (i > tallestRun) {
        working.Set(r, c, false);
        change.Set(r, c, false);
        change.Set(r + i, c, false);
      }
    }
  }
}

// Random cell maps with the border white (rows 0 to 2, the last three, column 0),
// from one cell to several words wide and at every remainder of a word, with runs of
// every height around the limit: the maps, the working copy and the ChangeMap, must
// come out as the model leaves them.
TEST(StrayRunsTest, WordsAtATimeGiveWhatTheMarkByMarkPassGives) {
  std::mt19937 random(4096);
  for (std::int32_t cells = 1; cells <= 140; ++cells) {
    for (int trial = 0; trial < 6; ++trial) {
      const std::int32_t rows = 8 + static_cast<std::int32_t>(random() % 40);
      const int density = 1 + trial % 3;  // of 4: a sparse page, a busy one, a dark one
      const std::int32_t tallestRun = trial < 3 ? 15 : 2 + static_cast<std::int32_t>(random() % 6);
      Map cellMap(cells, rows);
      for (std::int32_t c = 1; c < cells; ++c) {
        for (std::int32_t r = 3; r < rows - 3;) {
          const auto run = static_cast<std::int32_t>(random() % 20);
          const bool black = static_cast<int>(random() % 4) < density;
          for (std::int32_t k = 0; k < run && r < rows - 3; ++k, ++r) cellMap.Set(r, c, black);
        }
      }
      Map change(cells, rows);
      Map onset(cells, rows);
      for (std::int32_t r = 0; r + 1 < rows; ++r) {
        for (std::int32_t c = 0; c < cells; ++c) {
          change.Set(r, c, cellMap.Get(r, c) != cellMap.Get(r + 1, c));
          onset.Set(r, c, !cellMap.Get(r, c) && cellMap.Get(r + 1, c));
        }
      }
      Map expectedWorking = change;
      Map expectedChange = change;
      ModelPass(expectedWorking, expectedChange, tallestRun);

      Map working = change;
      WorkImage changeRecord = change.Record();
      const WorkImage onsetRecord = onset.Record();
      RemoveStrayRuns(working.bits.data(), changeRecord, onsetRecord, tallestRun);
      SCOPED_TRACE(::testing::Message() << cells << " cells, " << rows << " rows, trial " << trial);
      ASSERT_EQ(working.bits, expectedWorking.bits);
      ASSERT_EQ(change.bits, expectedChange.bits);
    }
  }
}

}  // namespace
}  // namespace pelorin
