// The text of the 8-bit text records as Unicode: Windows code page 1252 for the fonts
// of ordinary character sets, and the layout of the "Symbol" font (Greek letters and
// mathematical signs on the Latin key positions) when that font is selected.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace pelorin::imaging::metafile {

// `bytes` decoded for a font named `faceName`. NUL bytes are dropped.
QString DecodeAnsiText(std::span<const std::uint8_t> bytes, const QString& faceName);

}  // namespace pelorin::imaging::metafile
