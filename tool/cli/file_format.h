// The file formats `pelorin` writes: the rows of the imaging layer's format table
// (image_formats.h) that have an encoder and hold 1-bit pages, since every cleaned page
// is 1 bit per pixel. Overlays (24 bits) are written in the same formats. A format is
// named by its format code, which is also how a job names it to a worker.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "image/image_formats.h"
#include "image/raster.h"

namespace pelorin::cli {

using FileFormat = std::uint32_t;  // a format code

// True when `code` is a format the tool writes.
bool IsWritableFormat(FileFormat code);

// The format a -f value names, without regard to case: an extension of a writable
// format under which 1-bit pages are written ("tif", "tiff", "png", "bmp", "pbm", ...);
// none for anything else.
std::optional<FileFormat> FormatForName(std::string_view name);

// The -f values, listed for a message: "png, bmp, tif, tiff, pbm or pnm".
std::string FormatNames();

// The writable format a file extension (without its full stop) names, without regard to
// case (any extension of the format, such as pgm for the portable formats); none for
// anything else.
std::optional<FileFormat> FormatForExtension(std::string_view extension);

// True when `extension` of `format` is one under which 1-bit pages are written, so a
// cleaned page may keep it.
bool ExtensionHoldsOneBitPages(FileFormat format, std::string_view extension);

// The extension written for pages of `bpp` bits in `format`: "tif", "png", "bmp", and
// "pbm" for 1 bit or "ppm" otherwise.
std::string_view StandardExtension(FileFormat format, int bpp);

// True when one file of the format holds several pages.
bool HoldsSeveralPages(FileFormat format);

// Encodes `pages` (at least one, all laid out as raster.h says) as one file of
// `format`. Formats that hold one page take exactly one. Returns the file's bytes or
// the encoder's error text.
imaging::EncodeResult EncodeImageFile(FileFormat format, std::span<const imaging::Raster> pages);

}  // namespace pelorin::cli
