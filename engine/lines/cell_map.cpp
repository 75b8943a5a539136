#include "lines/cell_map.h"

#include <cstddef>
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
    std::uint8_t mask = 0x80;
    for (std::int32_t column = 0; column < image.stride; ++column) {
      if (BitCountTable[source[column]] >= threshold) *cells |= mask;
      mask >>= 1;
      if (mask == 0) {
        mask = 0x80;
        ++cells;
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
