// Cleaning one page: load it through the imaging layer, clean it through the scan front
// end (which brings grey, colour and low-resolution pages to the engine's working page
// and maps the result back), and keep what was removed and where the combs were.
#pragma once

#include "batch/page_job.h"

namespace pelorin::batch {

// Cleans page `job.pageIndex` of `job.path` with `job.scan`. The format is chosen from
// the file's extension and recognised from its content when that fails. The cleaned
// page (1 bit, or the input's own tones with keepTones) has the input's size and
// resolution and is encoded in `job.cleanedFormat` unless it goes into a multi-page
// file with the file's other pages; the overlay shows the removed pixels in red on the
// input's own pixels. The result also carries the page's size, resolution and combs,
// in the input's pixels, for the comb report. A page whose data ends early or is
// damaged fails as truncated or corrupt, unless `job.keepPartial`: then the part that
// was decoded is cleaned and the result's warning says so. On failure the result's
// error names the reason: the loader's text or the front end's (a memory shortage in
// the one wording of image/out_of_memory.h, "out of memory: ...").
PageResult CleanPage(const PageJob& job);

}  // namespace pelorin::batch
