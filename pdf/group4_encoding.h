// A 1-bit raster as CCITT Group 4 data, as a PDF image stream holds it (the TIFF
// encoder of libtiff does the coding; its one strip is the stream).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/raster.h"

namespace pelorin::pdf {

struct Group4Data {
  std::vector<std::uint8_t> bytes;  // black runs are the darker palette entry's pixels
  std::string error;
  imaging::ImageError kind = imaging::ImageError::kNone;  // of `error`, as in EncodeResult
  bool ok() const { return error.empty(); }
};

Group4Data EncodeGroup4(const imaging::Raster& image);

}  // namespace pelorin::pdf
