// The row kernel of the half turn (process_page.h): one row written reversed, pixel
// for pixel, into another buffer. Rows use the engine's bit layout (work_image.h).
#pragma once

#include <cstdint>

#include "pipeline/kernel_path.h"

namespace pelorin {

// Writes the first `usedBytes` bytes of `to` (usedBytes = ceil(width / 8), tailBits =
// width % 8): pixel width - 1 - x of `to` takes pixel x of `from`, complemented when
// `flip` is 0xFF (0x00 keeps it), and the bits right of the last pixel in byte
// usedBytes - 1 are 0 either way. Reads only the first usedBytes bytes of `from` and
// writes nothing past usedBytes bytes of `to`; the two must not overlap. `path` must
// be available (kernel_path.h); every path gives the same bytes.
void MirrorRow(const std::uint8_t* from, std::uint8_t* to, std::int32_t usedBytes, std::int32_t tailBits,
               std::uint8_t flip, KernelPath path);

}  // namespace pelorin
