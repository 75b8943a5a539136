// Binary PBM (P4) files: the plain 1-bit format that every image tool reads, with no
// library behind it. A P4 raster is BitPage's own bit order and polarity (1 black,
// most significant bit first), so rows are copied byte for byte.
#pragma once

#include <optional>
#include <string>

#include "formgen/bit_page.h"

namespace pelorin::formgen {

// Writes `page` as "P4\n<width> <height>\n" and the rows of ceil(width / 8) bytes.
// Returns false (and may leave a partial file) when the file cannot be written.
bool WritePbm(const std::string& path, const BitPage& page);

// Reads a P4 file: header fields separated by whitespace, comments from '#' to the
// end of a line, one whitespace byte before the raster. Returns nothing when the file
// cannot be read, is not P4, has a width or height outside 1..65535, or is short.
std::optional<BitPage> ReadPbm(const std::string& path);

}  // namespace pelorin::formgen
