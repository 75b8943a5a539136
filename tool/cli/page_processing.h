// Cleaning one page: load it through the imaging layer, reduce it to 1 bit per pixel
// the way the viewer's "Decrease Color Depth" does when it has more, run the rake
// engine on it through its C++ interface, and keep what was removed and where the
// combs were.
#pragma once

#include "cli/page_job.h"

namespace pelorin::cli {

// Cleans page `job.pageIndex` of `job.path`. The format is chosen from the file's
// extension and recognised from its content when that fails. An image that is not
// 1 bit per pixel is copied and reduced with DecreaseBpp(1, false, NULL, 0); its
// palette tells which bit value is ink, as it does for the engine's exports. The
// cleaned page keeps the input's resolution and is encoded in `job.cleanedFormat`
// unless it goes into a multi-page file with the file's other pages. The result also
// carries the page's size, resolution and combs for the comb report. On failure the
// result's error names the reason: the loader's text, a failed reduction, or the
// engine's message.
PageResult CleanPage(const PageJob& job);

}  // namespace pelorin::cli
