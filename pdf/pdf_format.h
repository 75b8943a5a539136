// PDF as a format of the command-line tool: how a file is known to be a PDF, and the
// format code under which the tool writes PDF. PDF is no row of the imaging layer's
// table: a PDF page is not one image file, and this library stands on the imaging layer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pelorin::pdf {

// Outside the imaging layer's codes (format_codes.h), which stop well below it.
inline constexpr std::uint32_t kPdfFormatCode = 0x50444600;

inline constexpr std::string_view kPdfExtension = "pdf";

// True when `bytes`, the start of a file, hold "%PDF-" in their first 1024 bytes, where
// readers look for it.
bool LooksLikePdf(std::span<const std::uint8_t> bytes);

// True when the file at `path` starts as LooksLikePdf says, or is named .pdf (any case)
// and holds no image of a format the imaging layer recognises.
bool IsPdfFile(const std::string& path);

}  // namespace pelorin::pdf
