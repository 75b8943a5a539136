// The seam through which a JBIG2 decoder joins the reader. The decoder this project
// builds (jbig2/jbig2dec_decoder.h) links jbig2dec, which is AGPL-3.0-or-later, so it
// lives in a library of its own that a program registers at start-up. Without one, a
// page stored as JBIG2 is drawn by the registered page renderer, if there is one.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::pdf {

// Decodes embedded JBIG2 `data` with the stream's JBIG2Globals (empty when none) to a
// 1-bit raster, or an error that starts with "JBIG2: ".
using Jbig2Decoder = imaging::DecodeResult (*)(std::span<const std::uint8_t> data, std::span<const std::uint8_t> globals);

// Makes `decoder` the one used from now on; null removes it.
void RegisterJbig2Decoder(Jbig2Decoder decoder);

// The registered decoder, or none.
Jbig2Decoder RegisteredJbig2Decoder();

}  // namespace pelorin::pdf
