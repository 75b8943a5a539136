// The file formats `pelorin` writes, how they are named on the command line and by
// extension, and how pages are encoded in them through the imaging layer's encoders.
//
// Cleaned pages are 1 bit per pixel; overlays are 24 bits. TIFF holds any number of
// pages in one file (1-bit pages compressed as CCITT Group 4); the other formats hold
// one page per file. The portable anymap format is written as PBM for 1-bit pages and
// PPM for 24-bit ones.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "image/raster.h"

namespace pelorin::cli {

enum class FileFormat { Tiff, Png, Bmp, Pnm };

// The format a -f value names: "tif", "tiff", "png", "bmp" or "pbm", without regard to
// case; none for anything else.
std::optional<FileFormat> FormatForName(std::string_view name);

// The format a file extension (without its full stop) names, without regard to case:
// tif and tiff, png, bmp, and pbm, pgm, ppm and pnm; none for anything else.
std::optional<FileFormat> FormatForExtension(std::string_view extension);

// The extension written for pages of `bpp` bits in `format`: "tif", "png", "bmp", and
// "pbm" for 1 bit or "ppm" otherwise.
std::string_view StandardExtension(FileFormat format, int bpp);

// True when one file of the format holds several pages.
inline bool HoldsSeveralPages(FileFormat format) { return format == FileFormat::Tiff; }

// Encodes `pages` (at least one, all laid out as raster.h says) as one file of
// `format`. Formats that hold one page take exactly one. Returns the file's bytes or
// the encoder's error text.
imaging::EncodeResult EncodeImageFile(FileFormat format, std::span<const imaging::Raster> pages);

}  // namespace pelorin::cli
