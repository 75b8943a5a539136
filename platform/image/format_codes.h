// Format codes: the numbers by which a caller names the decoder to try first when it
// opens an image file, the table from a file's extension to its code, and the table
// from a code to its decoder. Content recognition (format_recognition.h) takes over when
// the code is 0 or its decoder refuses the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "image/raster.h"

namespace pelorin::imaging {

inline constexpr std::uint32_t kFormatUnknown = 0;  // recognise the format from the content
inline constexpr std::uint32_t kFormatBmp = 1;
inline constexpr std::uint32_t kFormatGif = 2;
inline constexpr std::uint32_t kFormatJpeg = 3;
inline constexpr std::uint32_t kFormatPng = 4;
inline constexpr std::uint32_t kFormatIco = 5;
inline constexpr std::uint32_t kFormatTiff = 6;
inline constexpr std::uint32_t kFormatTga = 7;
inline constexpr std::uint32_t kFormatPcx = 8;
inline constexpr std::uint32_t kFormatWbmp = 9;
inline constexpr std::uint32_t kFormatMetafile = 10;  // Windows metafile and enhanced metafile
inline constexpr std::uint32_t kFormatJp2 = 11;       // JPEG 2000 file
inline constexpr std::uint32_t kFormatJpc = 12;       // JPEG 2000 code stream
inline constexpr std::uint32_t kFormatPgx = 13;
inline constexpr std::uint32_t kFormatPnm = 14;
inline constexpr std::uint32_t kFormatSunRaster = 15;

// A decoder: bytes of a whole file in, an image or an error text out.
using Decoder = DecodeResult (*)(std::span<const std::uint8_t> bytes, const DecodeOptions& options);

// The extension of `path`: everything after the last full stop of the whole path,
// directory names included; empty when the path has no full stop or ends in one. So
// "scan.v2/page" gives "v2/page". The case is kept.
std::string ExtensionOf(std::string_view path);

// The format code of an extension given without its full stop. Matching is exact on
// the whole extension after ASCII lower-casing: "TIF" and "tiff" give 6, "jpeg" 3,
// "tiff2" 0. "pbm", "pcd" and every other extension not in the table give 0.
std::uint32_t FormatCodeForExtension(std::string_view extension);

// The decoder of a format code, or none for 0, for numbers outside the table, and for 10
// unless a metafile decoder is registered (metafile_registration.h).
Decoder DecoderForFormatCode(std::uint32_t code);

// A short name of the format of a code for messages ("TIFF", "Windows metafile"); empty
// for 0 and for numbers outside the table.
std::string_view FormatName(std::uint32_t code);

}  // namespace pelorin::imaging
