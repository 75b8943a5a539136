#include "lines/transition_map.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "memory/engine_memory.h"

namespace pelorin {

WorkImage* BuildTransitionMap(const WorkImage& cellMap, TransitionKind kind) {
  auto* map = EngineNew<WorkImage>();
  if (map == nullptr) return nullptr;
  map->width = cellMap.width;
  map->height = cellMap.height;
  map->rows = cellMap.rows;
  map->stride = cellMap.stride;
  map->byteCount = cellMap.byteCount;
  map->pixels = static_cast<std::uint8_t*>(EngineAllocForOverwrite(static_cast<std::size_t>(cellMap.byteCount)));
  if (map->pixels == nullptr) {
    EngineFree(map);
    return nullptr;
  }

  // Row k + 1 of the cell map follows row k at `stride` bytes, so the rows with a
  // successor are one run of bytes, each paired with the byte a row further on.
  const std::size_t stride = static_cast<std::size_t>(cellMap.stride);
  const std::size_t pairedBytes = cellMap.height > 0 ? (static_cast<std::size_t>(cellMap.height) - 1) * stride : 0;
  const std::uint8_t* upper = cellMap.pixels;
  const std::uint8_t* lower = cellMap.pixels + stride;
  std::uint8_t* out = map->pixels;
  if (kind == TransitionKind::kChange) {
    for (std::size_t b = 0; b < pairedBytes; ++b) out[b] = static_cast<std::uint8_t>(upper[b] ^ lower[b]);
  } else {
    for (std::size_t b = 0; b < pairedBytes; ++b) out[b] = static_cast<std::uint8_t>(~upper[b] & lower[b]);
  }
  if (cellMap.height > 0) std::memset(map->pixels + (cellMap.height - 1) * stride, 0, stride);
  return map;
}

}  // namespace pelorin
