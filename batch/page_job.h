// One unit of work of a batch: one page of one input file, and what cleaning it gave.
// Jobs go to worker processes and results come back (wire_format.h carries them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/comb_report.h"
#include "batch/file_format.h"
#include "image/raster.h"
#include "scan/clean_scan.h"

namespace pelorin::batch {

struct PageJob {
  std::string path;                                // the input file
  std::int32_t pageIndex = 0;                      // 0 is the first page
  FileFormat cleanedFormat = imaging::kFormatPng;  // format of the cleaned image
  std::optional<FileFormat> overlayFormat;         // encode an overlay in this format, or none
  ScanSettings scan;                               // resolution, threshold, tones and exactness
                                                   // (--dpi, --threshold, --keep-tones, --exact)
  bool keepPartial = false;                        // --partial: clean the decoded part of a page
                                                   // whose data breaks off
};

// The cleaned page comes back encoded as a file of its own whenever it will be one: in
// a format that holds one page per file, or from an input with a single page. Only the
// pages of a multi-page input bound for one multi-page file come back as rasters, for
// the batch to encode together.
struct PageResult {
  std::string error;                     // empty when the page was cleaned
  std::string warning;                   // why a page kept with keepPartial is incomplete
  std::int32_t pageCount = 0;            // pages in the input file, as its loader counted them
  std::int64_t removedPixels = 0;        // ink pixels the engine erased
  std::vector<std::uint8_t> cleanedFile; // the encoded cleaned page, when it is a file of its own
  imaging::Raster cleaned;               // else the page: 1 bit, palette {white, black},
                                         // or with --keep-tones the input's own depth
  std::vector<std::uint8_t> overlay;     // the encoded overlay file, when one was asked for
  PageCombs combs;                       // the page's size, resolution and combs, for the report
  bool ok() const { return error.empty(); }
};

// True when the pages of an input of `pageCount` pages go together into one file of
// `format`, so that they are encoded by the batch rather than page by page.
inline bool PagesShareOneFile(FileFormat format, std::int32_t pageCount) {
  return HoldsSeveralPages(format) && !JoinsPageFiles(format) && pageCount > 1;
}

}  // namespace pelorin::batch
