// The file formats `pelorin` writes: the rows of the imaging layer's format table
// (image_formats.h) that have an encoder and hold the kind of page written, and PDF. Cleaned
// pages are 1 bit per pixel, so by default the formats that hold 1-bit pages; with
// --keep-tones they carry the input's own tones, so any format that holds the input's
// pages (JPEG too). Overlays (24 bits) are written in the 1-bit formats, which all hold
// colour. A format is named by its format code, which is also how a job names it to a
// worker.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_formats.h"
#include "image/raster.h"

namespace pelorin::batch {

using FileFormat = std::uint32_t;  // a format code

// The kinds of page (imaging::PageKinds) a format must hold to take the cleaned pages:
// 1-bit pages, or with the input's tones kept any kind.
inline unsigned CleanedPageKinds(bool keepTones) { return keepTones ? imaging::kEveryPage : imaging::kOneBitPages; }

// True when `code` is a format the tool writes pages of `kinds` in.
bool IsWritableFormat(FileFormat code, unsigned kinds = imaging::kOneBitPages);

// The format a -f value names, without regard to case: one of the choices of the option
// table's -f row (the extensions under which a writable format takes 1-bit pages);
// none for anything else.
std::optional<FileFormat> FormatForName(std::string_view name);

// The format, writable for pages of `kinds`, that a file extension (without its full
// stop) names, without regard to case (any extension of the format, such as pgm for the
// portable formats); none for anything else.
std::optional<FileFormat> FormatForExtension(std::string_view extension, unsigned kinds = imaging::kOneBitPages);

// True when `extension` of `format` is one under which pages of `kinds` are written, so
// a cleaned page may keep it.
bool ExtensionHolds(FileFormat format, std::string_view extension, unsigned kinds);

// The extension written for pages of `bpp` bits in `format`: "tif", "png", "bmp", and
// "pbm" for 1 bit or "ppm" otherwise.
std::string_view StandardExtension(FileFormat format, int bpp);

// True when one file of the format holds several pages.
bool HoldsSeveralPages(FileFormat format);

// True for a format (PDF) whose pages are each encoded as a file of their own where
// they are cleaned, and then joined into one file.
bool JoinsPageFiles(FileFormat format);

// The page files of one input joined in order into one file of `format`: `pageIndices`
// gives the input's page of each (for a PDF input, whose document information and
// outline are kept).
imaging::EncodeResult JoinPageFiles(FileFormat format, std::span<const std::vector<std::uint8_t>> pages,
                                    const std::string& input, std::vector<int> pageIndices);

// Encodes `pages` (at least one, all laid out as raster.h says) as one file of
// `format`. Formats that hold one page take exactly one. Returns the file's bytes or
// the encoder's error text.
imaging::EncodeResult EncodeImageFile(FileFormat format, std::span<const imaging::Raster> pages);

// The failure of encoding `what` ("the cleaned image") that `encoded` reports: a memory
// shortage in its one wording, anything else as "cannot encode WHAT: ERROR".
std::string EncodingFailure(std::string_view what, const imaging::EncodeResult& encoded);

}  // namespace pelorin::batch
