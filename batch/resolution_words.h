// How the tool and the Python package name a page's resolution and where it came from,
// in the comb report and in the line printed for each file.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "scan/page_resolution.h"

namespace pelorin::batch {

// The word for `source`: "option", "file", "paper size", "content" (also for the
// content's estimate that replaced a contradicted tag) or "unknown".
std::string_view ResolutionSourceName(scan::ResolutionSource source);

// Where a page's resolution came from as a whole: the horizontal axis's source, or
// the vertical's when only that axis is known.
scan::ResolutionSource SourceOfPage(const scan::PageResolution& resolution);

// The resolution of a file's pages for its line of output, such as "300 x 300 dpi
// (file)", "75 x 75 dpi (content, which contradicts the file's tag)", "unknown dpi"
// (also for no pages), or "mixed dpi" when the pages differ in figures or source. Each
// figure is rounded to a whole dot; an unknown axis is "?".
std::string ResolutionOfPagesText(std::span<const scan::PageResolution> pages);

}  // namespace pelorin::batch
