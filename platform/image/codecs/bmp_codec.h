// Windows and OS/2 bitmaps (BMP, DIB).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes a BMP file: the DIB inside it as ReadDib (internal/dib_reader.h) reads it,
// pixels taken from the file header's offset. 1-, 4- and 8-bit files keep their palette
// (2-bit ones become 4-bit), 16- and 32-bit ones become 24-bit, with alpha where a bit
// field gives one; the resolution comes from the pixels-per-metre fields (96 where 0).
// JPEG, PNG, Huffman and RLE24 compressions are refused. Returns the image, or an empty
// image and a text naming what is wrong.
DecodeResult DecodeBmp(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as an uncompressed BMP of its own depth: the file header, then the
// packed DIB that WritePackedDib writes (alpha and transparency are left out). Fails for
// an empty image or one that breaks the Raster layout.
EncodeResult EncodeBmp(const Raster& image);

}  // namespace pelorin::imaging
