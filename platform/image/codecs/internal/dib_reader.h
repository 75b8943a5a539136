// The DIB reader shared by BMP files, packed DIBs in global memory and icon entries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

struct DibLayout {
  // Offset of the pixel rows from the start of the DIB; when absent they follow the
  // header, the bit-field masks and the palette directly.
  std::optional<std::uint64_t> pixelOffset;
  // An icon entry: biHeight counts the colour rows and the rows of the AND mask that
  // follows them; a set mask bit makes the pixel transparent (alpha 0). 32-bit BI_RGB
  // pixels carry alpha in their top byte, used instead of the mask unless it is all 0.
  bool iconEntry = false;
};

// Reads the DIB in `dib`. Headers: OS/2 core (12 bytes), OS/2 2.x (16 to 64 bytes),
// Windows info, V2, V3, V4 and V5 (40, 52, 56, 108, 124 bytes). Depths 1, 2, 4, 8, 16,
// 24 and 32 bits, uncompressed, RLE8, RLE4 and bit fields; bottom-up and top-down rows.
// 1- to 8-bit DIBs keep their palette (2-bit ones become 4-bit); 16- and 32-bit ones
// become 24-bit with alpha where a mask gives one. Fails through Fail() when the DIB is
// broken or unsupported.
Raster ReadDib(std::span<const std::uint8_t> dib, const DibLayout& layout);

}  // namespace pelorin::imaging
