#include "lines/cell_map.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "memory/engine_memory.h"
#include "pipeline/bit_count_table.h"

namespace pelorin {

WorkImage* BuildCellMap(const WorkImage& image, std::int32_t threshold) {
  auto* cellMap = EngineNew<WorkImage>();
  if (cellMap == nullptr) return nullptr;
  cellMap->width = image.stride;
  cellMap->height = image.height;
  cellMap->rows = image.height;
  cellMap->stride = image.stride / 8 + 1;
  cellMap->byteCount = image.height * cellMap->stride;
  cellMap->pixels = EngineNewArray<std::uint8_t>(static_cast<std::size_t>(cellMap->byteCount));
  if (cellMap->pixels == nullptr) {
    EngineFree(cellMap);
    return nullptr;
  }

  for (std::int32_t row = 0; row < image.height; ++row) {
    const std::uint8_t* source = image.pixels + static_cast<std::ptrdiff_t>(row) * image.stride;
    std::uint8_t* cells = cellMap->pixels + static_cast<std::ptrdiff_t>(row) * cellMap->stride;
    std::int32_t column = 0;
    // Eight page bytes make one cell byte. Most of a page is paper, and eight white
    // bytes leave their cell byte white (every threshold is at least 1), as the
    // zero-filled map already holds it: one test of a whole word skips them.
    for (; column + 8 <= image.stride; column += 8) {
      std::uint64_t word;
      std::memcpy(&word, source + column, sizeof word);
      if (word == 0) continue;
      std::uint8_t cellByte = 0;
      for (std::int32_t k = 0; k < 8; ++k) {
        if (BitCountTable[source[column + k]] >= threshold) cellByte = static_cast<std::uint8_t>(cellByte | (0x80u >> k));
      }
      cells[column / 8] = cellByte;
    }
    for (; column < image.stride; ++column) {
      if (BitCountTable[source[column]] >= threshold) {
        cells[column / 8] = static_cast<std::uint8_t>(cells[column / 8] | (0x80u >> (column % 8)));
      }
    }
  }
  return cellMap;
}

void ClearCellMapBorder(WorkImage& cellMap) {
  const std::int32_t height = cellMap.height;
  const std::size_t rowBytes = static_cast<std::size_t>(cellMap.stride);
  const std::int32_t borderRows[] = {0, 1, 2, height - 3, height - 2, height - 1};
  for (std::int32_t row : borderRows) {
    if (row >= 0 && row < height) std::memset(cellMap.pixels + row * rowBytes, 0, rowBytes);
  }
  for (std::int32_t row = 0; row < height; ++row) cellMap.pixels[row * rowBytes] &= 0x7F;
}

}  // namespace pelorin
