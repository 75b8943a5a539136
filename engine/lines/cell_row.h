// The kernel of the cell map (cell_map.h): one row of page bytes reduced to one row of
// cells, a cell per byte. Bit layout as in work_image.h.
#pragma once

#include <cstdint>

#include "pipeline/kernel_path.h"

namespace pelorin {

// Writes all `cellBytes` bytes of `cells`: cell j (mask 0x80 >> j % 8 of byte j / 8)
// is 1 when page byte j, j < pageBytes, holds at least `threshold` black pixels
// (1 to 8; below 1 counts as 1), and every cell from pageBytes on is 0. cellBytes
// must be at least ceil(pageBytes / 8). `path` must be available (kernel_path.h);
// every path gives the same bytes.
void BuildCellRow(const std::uint8_t* page, std::int32_t pageBytes, std::int32_t threshold, std::uint8_t* cells,
                  std::int32_t cellBytes, KernelPath path);

}  // namespace pelorin
