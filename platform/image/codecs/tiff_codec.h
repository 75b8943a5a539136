// TIFF (libtiff), read and written in memory.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes page options.pageIndex (0 = first) of `bytes` into a Raster, or gives an
// empty image and an error text that starts with "TIFF: " (libtiff's own message
// where it has one). Bilevel pages stay 1 bit with a palette that says which index
// is black; palette and grey pages keep their indices (2-bit widen to 4; 16-bit and
// floating-point grey are scaled to 8); RGB, and every other photometric through
// libtiff's RGBA conversion, become 24 bits, with alpha when an extra sample is
// alpha. The page is turned as its Orientation tag says. XResolution and
// YResolution in inches or centimetres give the resolution.
DecodeResult DecodeTiff(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Number of pages (directories) in a TIFF file; 0 when it cannot be read. A directory
// that the end of the file cuts off counts as a page, which DecodeTiff refuses as
// truncated or corrupt, so that a file cut short never passes for a shorter whole one.
int CountTiffPages(std::span<const std::uint8_t> bytes);

// Encodes `pages` as one TIFF file, one directory per page, each with its
// resolution in inches: 1-bit pages as CCITT Group 4 min-is-white (bit 1 is the
// darker palette entry), 4- and 8-bit pages as palette images with LZW, 24-bit
// pages as RGB with Deflate, and pages with alpha (indexed ones too) as RGBA with
// Deflate. Transparent indices and colours are not kept.
EncodeResult EncodeTiff(std::span<const Raster> pages);

}  // namespace pelorin::imaging
