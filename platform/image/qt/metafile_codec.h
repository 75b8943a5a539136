// Windows metafiles: placeable and plain metafiles (WMF) and enhanced metafiles (EMF),
// played record by record onto a white picture with Qt's painter and returned as a
// 24-bit Raster. The picture has the size its header gives (the placeable bounds at
// their units per inch, or the enhanced frame in 0.01 mm, converted at 96 dots per
// inch; a plain metafile without a placeable header takes the window its records set,
// or else the bounds of what it draws, in pixels), scaled down to at most
// kMetafileMaxSide pixels on its longer side with the resolution lowered to match.
//
// Rendering needs a running QGuiApplication (text is drawn with the system's fonts);
// without one the decoders give an error.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

inline constexpr int kMetafileMaxSide = 4096;

// Content recognition: a placeable header's key 0x9AC6CDD7; a plain metafile header
// (type 1 or 2, 9 words, version 0x0100 or 0x0300); an enhanced metafile's first record
// of type 1 with the signature " EMF". IsMetafile is true for any of the three.
bool IsPlaceableWmf(std::span<const std::uint8_t> bytes);
bool IsPlainWmf(std::span<const std::uint8_t> bytes);
bool IsEmf(std::span<const std::uint8_t> bytes);
bool IsMetafile(std::span<const std::uint8_t> bytes);

// Registers DecodeMetafile and IsMetafile with the imaging core as the decoder of
// format code 10 and the recognition of metafiles from their content. Programs that
// open metafiles call it once at start-up (a static initialiser in this library would
// be dropped by the linker).
void RegisterMetafileCodec();

// Renders the metafile in `bytes` (a whole file) with kMetafileMaxSide. `options` are
// not used: a metafile has one page.
DecodeResult DecodeMetafile(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Renders it at `dpiAcross` by `dpiDown` dots per inch (the picture's physical size
// at that resolution) with at most `maxSide` pixels on the longer side; a larger
// picture is scaled down and its resolution lowered to match. Returns an empty image
// and an error text for a file that is not a metafile, a header without a usable
// size, a record whose size is invalid or runs past the end of the file, and drawing
// far beyond what a picture of its size can need. Records that are unknown or whose
// contents do not fit are skipped.
DecodeResult RenderMetafile(std::span<const std::uint8_t> bytes, int maxSide, double dpiAcross = 96.0,
                            double dpiDown = 96.0);

}  // namespace pelorin::imaging
