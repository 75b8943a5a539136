// The seam through which a renderer of whole pages joins the reader. Pages that are
// not one scanned image must be drawn by a PDF renderer; the one this project builds
// (render/poppler_page_renderer.h) is GPL, so it lives in a library of its own that a
// program registers at start-up. Without a registration such pages are refused.
#pragma once

#include <string>

#include "image/raster.h"

namespace pelorin::pdf {

// Draws page `pageIndex` (0 is the first) of the PDF at `path` at `xdpi` x `ydpi`, as a
// viewer shows it: its visible box, turned as its /Rotate says. The raster carries the
// resolution; a failure its reason.
using PageRenderer = imaging::DecodeResult (*)(const std::string& path, int pageIndex, double xdpi, double ydpi);

// Makes `renderer` the one used from now on; null removes it.
void RegisterPageRenderer(PageRenderer renderer);

// The registered renderer, or none.
PageRenderer RegisteredPageRenderer();

}  // namespace pelorin::pdf
