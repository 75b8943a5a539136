// PNG output of a BitPage: a 1-bit greyscale PNG (sample 0 black, 1 white, as PNG
// greyscale has it), with the page's resolution in a pHYs chunk and the strongest
// compression, so that shipped pages stay small.
#pragma once

#include <cstdint>
#include <string>

#include "formgen/bit_page.h"

namespace pelorin::formgen {

// Writes `page` to `path`; `dpi` above 0 is stored as pixels per metre, rounded.
// Returns false, with a short reason in *error when error is not null, when the file
// cannot be written or the page is empty; a partial file may then be left behind.
bool WritePng(const std::string& path, const BitPage& page, std::int32_t dpi, std::string* error = nullptr);

}  // namespace pelorin::formgen
