// GeneratedPage: a generated page and the two masks that say what each black pixel
// is, built from the two layers that the elements are drawn on.
//
// The masks are pages of the page's size with the layout of BitPage:
//   - inkMask: every black pixel that is not part of a comb, that is the page as it
//     should look once its rakes are removed; where a stroke crosses a comb's line
//     or tooth the crossing pixels belong here, because they must be kept;
//   - rakeMask: every black pixel that belongs to a comb (base line or tooth) and
//     to nothing else.
// Invariants: rakeMask and inkMask share no black pixel, and together they are
// exactly the black pixels of `page`.
#pragma once

#include <cstdint>
#include <vector>

#include "formgen/bit_page.h"
#include "formgen/comb.h"

namespace pelorin::formgen {

struct GeneratedPage {
  BitPage page;
  BitPage rakeMask;
  BitPage inkMask;
  // Every comb drawn on the page, in the order drawn, as drawn before the page was
  // skewed by ShearColumns(shearStep); CombTopRow gives where a comb ended up.
  std::vector<CombShape> combs;
  std::int32_t shearStep = 0;
};

// The top row of `comb`'s base line at column x on `page`, after the page's skew.
std::int32_t CombTopRow(const GeneratedPage& page, const CombShape& comb, std::int32_t x);

// The layers a page is drawn on: combs onto `rake`, everything else onto `ink`.
struct PageLayers {
  BitPage rake;
  BitPage ink;
};

// White layers of `width` x `height` pixels.
PageLayers NewLayers(std::int32_t width, std::int32_t height);

// The page and its masks from the layers (which must have the same size): page =
// rake | ink, inkMask = ink, rakeMask = rake & ~ink.
GeneratedPage ComposePage(const PageLayers& layers);

// Skews the picture as a slightly turned scan would: column x moves down by
// floor(x / step) rows for a positive step, up by as many for a negative one;
// pixels moved past the top or bottom edge are lost. A step of 0 changes nothing.
void ShearColumns(BitPage& page, std::int32_t step);

}  // namespace pelorin::formgen
