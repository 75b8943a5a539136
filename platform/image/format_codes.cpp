#include "image/format_codes.h"

#include <array>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/gif_codec.h"
#include "image/codecs/ico_codec.h"
#include "image/codecs/jpeg2000_codec.h"
#include "image/codecs/jpeg_codec.h"
#include "image/codecs/pcx_codec.h"
#include "image/codecs/pgx_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/pnm_codec.h"
#include "image/codecs/sun_raster_codec.h"
#include "image/codecs/tga_codec.h"
#include "image/codecs/tiff_codec.h"
#include "image/codecs/wbmp_codec.h"
#include "image/metafile_registration.h"

namespace pelorin::imaging {
namespace {

struct ExtensionRow {
  std::string_view extension;
  std::uint32_t code;
};

constexpr std::array<ExtensionRow, 22> kExtensions = {{
    {"bmp", kFormatBmp},
    {"gif", kFormatGif},
    {"jpg", kFormatJpeg},
    {"jpeg", kFormatJpeg},
    {"png", kFormatPng},
    {"ico", kFormatIco},
    {"tif", kFormatTiff},
    {"tiff", kFormatTiff},
    {"tga", kFormatTga},
    {"pcx", kFormatPcx},
    {"wbmp", kFormatWbmp},
    {"wmf", kFormatMetafile},
    {"emf", kFormatMetafile},
    {"jp2", kFormatJp2},
    {"j2k", kFormatJp2},
    {"jpc", kFormatJpc},
    {"j2c", kFormatJpc},
    {"pgx", kFormatPgx},
    {"pnm", kFormatPnm},
    {"pgm", kFormatPnm},
    {"ppm", kFormatPnm},
    {"ras", kFormatSunRaster},
}};

struct CodeRow {
  Decoder decoder;
  std::string_view name;
};

// Indexed by format code.
const std::array<CodeRow, 16> kCodes = {{
    {nullptr, ""},
    {DecodeBmp, "BMP"},
    {DecodeGif, "GIF"},
    {DecodeJpeg, "JPEG"},
    {DecodePng, "PNG"},
    {DecodeIco, "ICO"},
    {DecodeTiff, "TIFF"},
    {DecodeTga, "TGA"},
    {DecodePcx, "PCX"},
    {DecodeWbmp, "WBMP"},
    {nullptr, "Windows metafile"},
    {DecodeJpeg2000, "JPEG 2000"},
    {DecodeJpeg2000, "JPEG 2000 code stream"},
    {DecodePgx, "PGX"},
    {DecodePnm, "PNM"},
    {DecodeSunRaster, "Sun raster"},
}};

}  // namespace

std::string ExtensionOf(std::string_view path) {
  const std::size_t stop = path.rfind('.');
  if (stop == std::string_view::npos) return {};
  return std::string(path.substr(stop + 1));
}

std::uint32_t FormatCodeForExtension(std::string_view extension) {
  std::string lower(extension);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const auto& row : kExtensions)
    if (row.extension == lower) return row.code;
  return kFormatUnknown;
}

Decoder DecoderForFormatCode(std::uint32_t code) {
  if (code == kFormatMetafile) return RegisteredMetafileDecoder();
  return code < kCodes.size() ? kCodes[code].decoder : nullptr;
}

std::string_view FormatName(std::uint32_t code) { return code < kCodes.size() ? kCodes[code].name : std::string_view{}; }

}  // namespace pelorin::imaging
