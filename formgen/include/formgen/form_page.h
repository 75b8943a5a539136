// GenerateFormPage: a whole synthetic form page, as a person fills one in: a printed
// title, labelled comb fields of several pitches with handwriting in their boxes
// (strokes crossing the base lines and the teeth, some reaching below the line),
// check boxes, ruled remark lines, a signature, an office-use frame and a footer.
// The style (page_style.h) sets the combs' and rules' parameters, the skew and the
// noise; the seed sets everything else. A negative style gets its own page instead
// (negative_page.h).
#pragma once

#include <cstdint>

#include "formgen/generated_page.h"
#include "formgen/page_style.h"

namespace pelorin::formgen {

inline constexpr std::int32_t kMinDpi = 150;
inline constexpr std::int32_t kMaxDpi = 1200;

struct PageOptions {
  PageStyle style = PageStyle::kClean;
  Paper paper = {"a4", 210.0, 297.0};
  std::int32_t dpi = 300;
  std::uint64_t seed = 1;
};

// The page and its masks (generated_page.h). The same options give the same bytes on
// every run and machine. The page is paper size at dpi, rounded to whole pixels; the
// layout is laid out at 300 dpi and scaled, so pages of one seed at 300 and 600 dpi
// show the same form. A dpi outside kMinDpi..kMaxDpi gives an empty page.
GeneratedPage GenerateFormPage(const PageOptions& options);

}  // namespace pelorin::formgen
