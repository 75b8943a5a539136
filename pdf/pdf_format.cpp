#include "pdf/pdf_format.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "image/file_io.h"
#include "image/format_codes.h"
#include "image/format_recognition.h"
#include "image/image_formats.h"

namespace pelorin::pdf {

bool LooksLikePdf(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kMarker = "%PDF-";
  const std::span<const std::uint8_t> head = bytes.first(std::min<std::size_t>(bytes.size(), 1024));
  return std::search(head.begin(), head.end(), kMarker.begin(), kMarker.end()) != head.end();
}

bool IsPdfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
  std::vector<std::uint8_t> head(imaging::kFileHeadBytes);
  file.seekg(0);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  if (LooksLikePdf(head)) return true;
  // Named .pdf without the marker: a PDF all the same (its reader says what is wrong),
  // unless its content is an image of a format the imaging layer knows.
  return imaging::AsciiLowerCase(imaging::ExtensionOf(path)) == kPdfExtension &&
         imaging::RecognizeFormatFromHead(head, static_cast<std::uint64_t>(std::max<std::streamoff>(size, 0))) == nullptr;
}

}  // namespace pelorin::pdf
