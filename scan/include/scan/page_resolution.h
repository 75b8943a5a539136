// The resolution of a page, axis by axis, and where each figure came from.
//
// The order of trust, for each axis: a resolution the user gave; the file's tag,
// unless it is a placeholder (a tag under which the page would measure more than
// kPlaceholderInches on a side, as the 72 or 96 dpi that programs write when they do
// not know), or, on a 1-bit page, when the page's content contradicts it by more than
// twice (a page reduced or enlarged after it was tagged), when the content's estimate
// replaces it; for grey and colour pages only, the page's size when it is a standard
// paper size, then the page's content. A 1-bit page without a tag is never estimated:
// such pages pass through pipelines untagged at every size. What cannot be estimated
// with confidence stays unknown.
#pragma once

#include <cstdint>
#include <optional>

#include "image/raster.h"
#include "options/option_table.h"

namespace pelorin::scan {

inline constexpr double kPlaceholderInches = options::kPlaceholderInches;

using pelorin::ResolutionSource;

struct AxisResolution {
  double dpi = 0;  // > 0 when known
  ResolutionSource source = ResolutionSource::kUnknown;
  bool known() const { return source != ResolutionSource::kUnknown; }
};

struct PageResolution {
  AxisResolution x;  // horizontal
  AxisResolution y;  // vertical
};

// What the file's tags say: each axis whose tag is present and positive, unless the
// tag is a placeholder; a placeholder on either axis discards both, since one writer
// put both there.
PageResolution ResolutionFromTags(const imaging::Raster& page);

// The resolution under which a page of `width` x `height` pixels is one of the paper
// sizes A3, A4, A5, Letter or Legal, in either orientation: the two axes must agree
// within 1.5 %. A3, A4 and A5 share one shape; of those the one nearest the content's
// estimate wins when it is within a quarter of it, else the one that puts the page
// nearest a common scanning or screen resolution. Nothing when no size fits.
std::optional<double> ResolutionFromPaperSize(std::int32_t width, std::int32_t height,
                                              std::optional<double> content = std::nullopt);

// The resolution of `page` in the order of trust above. The content is estimated
// (content_resolution.h) for a tagged 1-bit page, and for a grey or colour page with
// neither tag nor paper size, or with a paper size of several candidates.
// `given` is the resolution the user gave (e.g. 204 x 98 for a fax), when both its axes are.
PageResolution DetectResolution(const imaging::Raster& page, Resolution given);

}  // namespace pelorin::scan
