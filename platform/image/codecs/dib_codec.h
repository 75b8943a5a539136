// Packed device-independent bitmaps (DIB): a BITMAPINFOHEADER-family header, the
// palette and the pixel rows in one block of memory, the form in which images cross
// between the imaging layer, the engine and the clipboard-style global memory handles.
// BMP files and icon entries are DIBs with a different wrapper (bmp_codec, ico_codec).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes a packed DIB (pixels right after the palette). Accepts the same headers,
// depths and compressions as DecodeBmp. Returns the image, or an empty image and a
// text naming what is wrong.
DecodeResult DecodePackedDib(std::span<const std::uint8_t> dib);

// Size in bytes of `image` as a packed DIB: 40-byte header, 2^bpp palette entries for
// 1, 4 and 8 bits (none for 24), then height rows of RowStride(width, bpp) bytes.
// Returns 0 for an empty image or one that breaks the Raster layout.
std::size_t PackedDibSize(const Raster& image);

// Writes `image` as a packed DIB into `out`, which must hold PackedDibSize(image) bytes
// (a non-zero size). The header: biSize 40, biWidth, positive biHeight (bottom row
// first), biPlanes 1, biBitCount = bpp, BI_RGB, biSizeImage = rows x stride, the
// resolution in pixels per metre, biClrUsed = palette entries (2, 16, 256; 0 for 24
// bits), biClrImportant 0. Palette entries are written with a reserved byte of 0. Alpha
// and transparency are not part of a DIB and are left out.
void WritePackedDib(const Raster& image, std::span<std::uint8_t> out);

}  // namespace pelorin::imaging
