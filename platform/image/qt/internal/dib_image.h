// Device-independent bitmaps inside metafile records, read into QImages: the
// BITMAPCOREHEADER and BITMAPINFOHEADER families with 1, 4, 8, 16, 24 and 32 bits per
// pixel, uncompressed or with bit-field masks, bottom-up or top-down; and the old
// monochrome device-dependent bitmaps of plain metafiles' pattern brushes. Compressed
// bitmaps (RLE, JPEG, PNG) are refused. Every size is checked against the bytes given
// and against kMaxDimension and kMaxPixelCount before anything is allocated.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>

namespace pelorin::imaging::metafile {

// How the colour table of a bitmap is to be read.
enum class DibColors {
  kRgb,           // RGBQUAD entries
  kPaletteIndex,  // 16-bit indices into a logical palette, shown as grey levels
};

// The bitmap whose header and colour table are `info` and whose pixel rows are `bits`.
// With `keepAlpha`, a 32-bit bitmap gives a premultiplied image with its alpha bytes;
// otherwise images are opaque. Returns a null image when the bitmap is refused.
QImage ImageFromDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DibColors colors,
                    bool keepAlpha = false);

// True when the rows of the bitmap described by `info` run bottom up (the usual
// order), so that source rectangles count their rows from its bottom.
bool DibIsBottomUp(std::span<const std::uint8_t> info);

// A packed bitmap: header, colour table and rows in one block.
QImage ImageFromPackedDib(std::span<const std::uint8_t> packed, DibColors colors);

// A monochrome device-dependent bitmap (type, width, height, bytes per row, planes, bits
// per pixel, then `pixelOffset` bytes from its start the rows top down); set bits
// white. Other depths are refused with a null image.
QImage ImageFromMonochromeBitmap16(std::span<const std::uint8_t> bitmap, std::size_t pixelOffset);

}  // namespace pelorin::imaging::metafile
