#include "batch/file_format.h"

#include <vector>

#include "image/out_of_memory.h"
#include "options/option_table.h"

namespace pelorin::batch {
namespace {

using imaging::ImageFormat;

const ImageFormat* Writable(const ImageFormat* format, unsigned kinds = imaging::kOneBitPages) {
  return format != nullptr && format->encoder != nullptr && (format->holds() & kinds) != 0 ? format : nullptr;
}

const ImageFormat& RowOf(FileFormat code) { return *Writable(imaging::FormatOfCode(code), imaging::kEveryPage); }

}  // namespace

bool IsWritableFormat(FileFormat code, unsigned kinds) { return Writable(imaging::FormatOfCode(code), kinds) != nullptr; }

std::optional<FileFormat> FormatForName(std::string_view name) {
  // The names are the choices of the option table's -f row, so that its help, its
  // checks and this agree.
  options::OptionValue value;
  if (options::ParseValue(options::RowOf(options::OptionId::kFormat), name, value) != options::ValueFault::kNone)
    return std::nullopt;
  return imaging::FindExtension(value.text).format->code;
}

std::optional<FileFormat> FormatForExtension(std::string_view extension, unsigned kinds) {
  const ImageFormat* format = Writable(imaging::FindExtension(extension).format, kinds);
  if (format == nullptr) return std::nullopt;
  return format->code;
}

bool ExtensionHolds(FileFormat format, std::string_view extension, unsigned kinds) {
  const imaging::ExtensionMatch match = imaging::FindExtension(extension);
  return match.format == &RowOf(format) && (match.extension->holds & kinds) != 0;
}

std::string_view StandardExtension(FileFormat format, int bpp) {
  return imaging::ExtensionFor(RowOf(format), bpp == 1 ? imaging::kOneBitPages : imaging::kColourPages);
}

bool HoldsSeveralPages(FileFormat format) { return RowOf(format).severalPages(); }

imaging::EncodeResult EncodeImageFile(FileFormat format, std::span<const imaging::Raster> pages) {
  return RowOf(format).encoder(pages);
}

std::string EncodingFailure(std::string_view what, const std::string& error) {
  if (imaging::IsOutOfMemoryMessage(error)) return error;
  return "cannot encode " + std::string(what) + ": " + error;
}

}  // namespace pelorin::batch
