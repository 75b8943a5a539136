// The one table of the image file formats the imaging layer knows. Each row gives a
// format's code, its file name extensions, its decoder and encoder, the kinds of page
// its files hold and whether one file holds several pages. Opening by code
// (format_codes.h), saving by extension (CxImage::Save), the command-line tool's output
// formats and the viewer's Save As filter list all read it, so a new format is one row
// here plus its codec.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "image/format_codes.h"
#include "image/raster.h"

namespace pelorin::imaging {

// Kinds of page, combined as bit flags: 1 bit per pixel, grey levels, colour.
enum PageKinds : unsigned {
  kOneBitPages = 1,
  kGreyPages = 2,
  kColourPages = 4,
  kEveryPage = kOneBitPages | kGreyPages | kColourPages,
};

// An encoder: pages in (at least one, each laid out as raster.h says), a whole file's
// bytes or an error text out. Formats that hold one page per file refuse several.
using Encoder = EncodeResult (*)(std::span<const Raster> pages);

// The number of pages in the bytes of a whole file of a multi-page format; 0 when the
// bytes are not such a file.
using PageCounter = int (*)(std::span<const std::uint8_t> bytes);

struct FormatExtension {
  std::string_view text;  // lower case, without the full stop
  unsigned holds;         // PageKinds that a file under this extension holds
  // False for an extension by which a file is opened through recognition of its content
  // (format code 0) although the format has a code.
  bool namesCode = true;
};

struct ImageFormat {
  std::uint32_t code;     // the format code; kFormatUnknown for a format found only by content
  std::string_view name;  // for messages: "TIFF"
  // In the order the viewer's Save As filter lists them; for each kind of page, the
  // first extension that holds it is the one written for such pages.
  std::span<const FormatExtension> extensions;
  Decoder decoder;          // none for metafiles, whose decoder is registered at run time
  Encoder encoder;          // none when the format is only read
  PageCounter countPages;   // none for formats with one page per file
  std::string_view saveDescription;  // the Save As filter's text; empty when not offered

  bool severalPages() const { return countPages != nullptr; }
  unsigned holds() const;  // the PageKinds of all its extensions
};

// Every row. The formats the viewer offers to save come first, in the order of its Save
// As filter list; the others follow by code.
std::span<const ImageFormat> ImageFormats();

// The row of format code `code` (not kFormatUnknown), or none.
const ImageFormat* FormatOfCode(std::uint32_t code);

// The row and the entry of an extension equal to `extension` (given without its full
// stop) after ASCII lower-casing, whether or not it names the code; both none otherwise.
struct ExtensionMatch {
  const ImageFormat* format = nullptr;
  const FormatExtension* extension = nullptr;
};
ExtensionMatch FindExtension(std::string_view extension);

// The row whose decoder is `decoder`, or none (first row by table order).
const ImageFormat* FormatOfDecoder(Decoder decoder);

// The extension written for pages of `kind` (one PageKinds flag) in `format`, or empty
// when no extension of the format holds that kind.
std::string_view ExtensionFor(const ImageFormat& format, unsigned kind);

// `text` with the ASCII capitals A to Z made small; every other byte kept.
std::string AsciiLowerCase(std::string_view text);

}  // namespace pelorin::imaging
