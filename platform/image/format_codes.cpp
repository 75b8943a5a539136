/*
 * Leads from a path to its extension, and from there through the format tables to a code, a
 * decoder or a name. A miss gives an empty string, kFormatUnknown or a null decoder, which callers
 * must test for.
 */
#include "image/format_codes.h"

#include "image/image_formats.h"
#include "image/metafile_registration.h"

namespace pelorin::imaging {

std::string ExtensionOf(std::string_view path) {
  const std::size_t stop = path.rfind('.');
  if (stop == std::string_view::npos) return {};
  return std::string(path.substr(stop + 1));
}

std::uint32_t FormatCodeForExtension(std::string_view extension) {
  const ExtensionMatch match = FindExtension(extension);
  // A known extension still gives kFormatUnknown when its entry does not have namesCode set.
  return match.format != nullptr && match.extension->namesCode ? match.format->code : kFormatUnknown;
}

Decoder DecoderForFormatCode(std::uint32_t code) {
  if (code == kFormatMetafile) return RegisteredMetafileDecoder();
  const ImageFormat* format = FormatOfCode(code);
  return format != nullptr ? format->decoder : nullptr;
}

std::string_view FormatName(std::uint32_t code) {
  const ImageFormat* format = FormatOfCode(code);
  return format != nullptr ? format->name : std::string_view{};
}

}  // namespace pelorin::imaging
