// Cleaning one page: load it through the imaging layer, reduce it to 1 bit per pixel
// the way the viewer's "Decrease Color Depth" does when it has more, run the rake
// engine on it through its exported interface, and measure what was removed.
#pragma once

#include "cli/page_job.h"

namespace pelorin::cli {

// Cleans page `job.pageIndex` of `job.path`. The format is chosen from the file's
// extension and recognised from its content when that fails. An image that is not
// 1 bit per pixel is copied and reduced with DecreaseBpp(1, false, NULL, 0). The engine
// runs in one context made for this page (PL_Init, PL_Run, PL_GetRemoveRakeImage,
// PL_DestroyRemoveRakeImage, PL_Done), and every handle is released before returning.
// The cleaned page keeps the input's resolution and is encoded in `job.cleanedFormat`
// unless it goes into a multi-page file with the file's other pages. On failure the result's error names
// the reason: the loader's text, a failed reduction, or the engine's status.
PageResult CleanPage(const PageJob& job);

}  // namespace pelorin::cli
