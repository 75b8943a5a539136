// Drawing whole PDF pages with poppler. poppler is GPL-2.0 or GPL-3.0: a program that
// links this library is distributed under the GPL, which is why it is a library apart
// from the MIT reader and writer.
#pragma once

namespace pelorin::pdf {

// Registers the poppler renderer for the pages that are not one scanned image
// (page_renderer.h), with at most `maxSide` pixels on a page's longer side.
void RegisterPopplerPageRenderer(int maxSide = 10000);

}  // namespace pelorin::pdf
