// One unit of work of a batch: one page of one input file, and what cleaning it gave.
// Jobs go to worker processes and results come back (wire_format.h carries them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/file_format.h"
#include "image/raster.h"

namespace pelorin::cli {

struct PageJob {
  std::string path;                          // the input file
  std::int32_t pageIndex = 0;                // 0 is the first page
  std::optional<FileFormat> overlayFormat;   // encode an overlay in this format, or none
};

struct PageResult {
  std::string error;                   // empty when the page was cleaned
  std::int32_t pageCount = 0;          // pages in the input file, as its loader counted them
  imaging::Raster cleaned;             // 1 bit, palette {white, black}, the input's resolution
  std::int64_t removedPixels = 0;      // ink pixels the engine erased
  std::vector<std::uint8_t> overlay;   // the encoded overlay file, when one was asked for
  bool ok() const { return error.empty(); }
};

}  // namespace pelorin::cli
