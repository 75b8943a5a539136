// JBIG2 data of an image stream (embedded, with the stream's JBIG2Globals when it has
// them), decoded with jbig2dec.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::pdf {

// A 1-bit raster, or an error that starts with "JBIG2: ". The decoder's allocations
// are bounded, so that a declared page of any size cannot exhaust memory.
imaging::DecodeResult DecodeJbig2(std::span<const std::uint8_t> data, std::span<const std::uint8_t> globals);

}  // namespace pelorin::pdf
