#include "pdf/pdf_format.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "image/format_codes.h"
#include "image/image_formats.h"

namespace pelorin::pdf {

bool LooksLikePdf(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kMarker = "%PDF-";
  const std::span<const std::uint8_t> head = bytes.first(std::min<std::size_t>(bytes.size(), 1024));
  return std::search(head.begin(), head.end(), kMarker.begin(), kMarker.end()) != head.end();
}

bool IsPdfFile(const std::string& path) {
  if (imaging::AsciiLowerCase(imaging::ExtensionOf(path)) == kPdfExtension) return true;
  std::ifstream file(path, std::ios::binary);
  std::array<std::uint8_t, 1024> head{};
  file.read(reinterpret_cast<char*>(head.data()), head.size());
  return LooksLikePdf(std::span(head).first(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0))));
}

}  // namespace pelorin::pdf
