// Windows icons (ICO).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes an icon or cursor file: of its entries, the one with the most pixels and of
// those the most bits per pixel, as the entries' own headers give them. DIB entries are
// read as ReadDib reads icon entries (the AND mask becomes alpha 0 where set; 32-bit
// alpha wins unless it is all 0; resolution 96); PNG entries go through DecodePng.
// Returns the image, or an empty image and an error text.
DecodeResult DecodeIco(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
