// GenerateNegativePage: a page of printed matter that a rake finder can take for
// combs although it holds none but real rows of boxes: digits standing on the lids of
// boxes, underlined headings and labels, date masks spaced out on an underline,
// ruled tables with a header row, number-puzzle grids, and music staves with notes,
// stems and beams (the negative styles of page_style.h). Everything but the boxes'
// combs is drawn on the ink layer, so the ink mask is what must stay on the page.
#pragma once

#include "formgen/form_page.h"
#include "formgen/generated_page.h"

namespace pelorin::formgen {

// The page of options.style, which must be a negative style (another style gives an
// empty page), laid out at 300 dpi and scaled as GenerateFormPage's pages are; the
// same options give the same bytes.
GeneratedPage GenerateNegativePage(const PageOptions& options);

}  // namespace pelorin::formgen
