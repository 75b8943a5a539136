// CleanScan: the scan front end's one entry point. A decoded page of any depth and
// resolution is brought to the 1-bit working page, the engine removes its rakes, and
// what it removed is mapped back onto the input's own pixels.
//
//   - Resolution (page_resolution.h) and working grid (working_grid.h).
//   - Grey and colour pages are turned to grey, resampled in grey to the working grid
//     and thresholded with a local adaptive threshold (Threshold::kAdaptive), or reduced
//     to the nearer of black and white as the viewer's "Decrease Color Depth" does
//     (Threshold::kNearest) and then handled as a 1-bit page.
//   - A 1-bit page whose grid is not resampled reaches the engine byte for byte. A
//     1-bit page of low resolution is resampled for the engine, never re-thresholded
//     at a working resolution.
//   - With ScanOptions::exact the engine's removal is the result; without it the
//     refinements that follow the engine on the working grid apply.
//     The last of them repairs the strokes the engine cut where they crossed or stood
//     on a comb's base line or tooth (refine/stroke_repair.h).
//   - Back on the input's grid an input pixel counts as removed when more than half of
//     its area was removed on the working grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/raster.h"
#include "pelorin/pelorin.hpp"
#include "scan/page_resolution.h"
#include "scan/working_grid.h"

namespace pelorin::scan {

enum class Threshold { kAdaptive, kNearest };

// The local adaptive thresholds of two libraries. Both stay selectable so that the
// quality harness (bench/) measures them side by side on the same degraded pages;
// bench/RESULTS.md records the comparison, and the default is the one that measured
// best.
enum class AdaptiveMethod {
  kSauvola,              // Leptonica's pixSauvolaBinarizeTiled
  kContrastNormSauvola,  // Leptonica's pixSauvolaOnContrastNorm: local contrast stretched first
  kBackgroundNormOtsu,   // Leptonica's pixOtsuThreshOnBackgroundNorm: paper levelled, then Otsu
  kMeanOffset,           // OpenCV's adaptiveThreshold: darker than the local Gaussian mean by an offset
  kPaperLevel,           // OpenCV: darker than the local paper level by a share of the page's ink contrast
};
// The last method, for a reader that checks a method it was sent.
inline constexpr AdaptiveMethod kLastAdaptiveMethod = AdaptiveMethod::kPaperLevel;

struct ScanOptions {
  Threshold threshold = Threshold::kAdaptive;
  AdaptiveMethod method = AdaptiveMethod::kPaperLevel;
  std::optional<GivenResolution> resolution;  // overrides the file's tags
  bool keepTones = false;                     // also make CleanedScan::toned
  // The engine's own removal, nothing added: a 1-bit page at a working resolution then
  // comes back exactly as PL_Run cleans it.
  bool exact = false;
};

struct CleanedScan {
  std::string error;  // empty on success
  // The page in black and white on the input's grid, before and after cleaning, 1 bit:
  // the engine's own input (and with ScanOptions::exact its result) when the page went
  // to it unchanged, else with palette {white, black} (ink at bit value 1). Width and
  // height are the input's. The resolution of these rasters and of `toned` is the one
  // the page was cleaned at on each axis where the file or the caller gave it (origin
  // flag set), and 0 where it was estimated or is unknown (flag clear), so that they
  // are written without one.
  imaging::Raster mono;
  imaging::Raster cleaned;
  // The pixels removed, on the input's grid: 1 bit, palette {white, black}, removed
  // pixels at bit value 1.
  imaging::Raster removed;
  std::int64_t removedPixels = 0;
  // The combs the engine found, in the input's own pixels (mapped back from the
  // working grid by pelorin::MapComb when the page was resampled); unless
  // ScanOptions::exact, each row once and with its lid.
  std::vector<pelorin::Comb> combs;
  // With ScanOptions::keepTones: the input's own pixels (depth, palette and alpha
  // kept), each removed pixel replaced by the paper colour around it.
  imaging::Raster toned;
  PageResolution resolution;
  WorkingGrid grid;
  bool ok() const { return error.empty(); }
};

// Cleans `page` (laid out as raster.h says). Errors: an empty page; a page whose
// working grid exceeds the imaging layer's size limits (kMaxDimension,
// kMaxPixelCount); a memory shortage, in OpenCV, Leptonica, the engine or here, as
// OutOfMemoryWhileCleaning() says it; the engine's failure.
CleanedScan CleanScan(const imaging::Raster& page, const ScanOptions& options = {});

// The message of a memory shortage while a page is cleaned, in the one wording of
// image/out_of_memory.h: "out of memory: the page cannot be cleaned".
std::string OutOfMemoryWhileCleaning();

}  // namespace pelorin::scan
