// Cleaning one page: load it through the imaging layer, clean it through the scan
// front end (which brings grey, colour and low-resolution pages to the engine's
// working page and maps the result back), and encode what is written.
#pragma once

#include "cli/page_job.h"

namespace pelorin::cli {

// Cleans page `job.pageIndex` of `job.path`. The format is chosen from the file's
// extension and recognised from its content when that fails. The page goes through
// scan::CleanScan with `job.scan`; a 1-bit page at a working resolution, or without
// one, gives exactly the engine's result. The cleaned page has the input's size and
// resolution: 1 bit, or with --keep-tones the input's own pixels with the removed ones
// replaced by the paper around them. It is encoded in `job.cleanedFormat` unless it
// goes into a multi-page file with the file's other pages. The overlay shows the
// input's own pixels with the removed ones red. On failure the result's error names
// the reason: the loader's text or the front end's.
PageResult CleanPage(const PageJob& job);

}  // namespace pelorin::cli
