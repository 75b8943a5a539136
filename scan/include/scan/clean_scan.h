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
//   - With ScanSettings::exact the engine's removal is the result; without it the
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
#include "pelorin/scan.hpp"
#include "scan/page_resolution.h"
#include "scan/working_grid.h"

namespace cv {
class Mat;
}  // namespace cv

namespace pelorin::scan {

// How a page is cleaned is the C++ interface's ScanSettings (pelorin/scan.hpp), whose
// fields the option table (options/option_table.h) lists.

// A threshold of a grey page resampled to the working grid (8 bits, 0 black) into ink
// (nonzero) and paper (0), in place of the shipped one: the quality harness (bench/)
// measures other libraries' thresholds through it.
using WorkingGridThreshold = cv::Mat (*)(const cv::Mat& workingGrey);

struct CleanedScan {
  std::string error;  // empty on success
  // With an error, its kind: an empty page is the caller's (kInvalidPage), a page whose
  // working grid exceeds the limits kTooLarge, a memory shortage kOutOfMemory, and the
  // engine's or a library's failure on a page the front end made kInternal.
  CleanError::Code fault = CleanError::Code::kInternal;
  // The page in black and white on the input's grid, before and after cleaning, 1 bit:
  // the engine's own input (and with ScanSettings::exact its result) when the page went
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
  // ScanSettings::exact, each row once and with its lid.
  std::vector<pelorin::Comb> combs;
  // With ScanSettings::keepTones: the input's own pixels (depth, palette and alpha
  // kept), each removed pixel replaced by the paper colour around it.
  imaging::Raster toned;
  PageResolution resolution;
  WorkingGrid grid;
  bool ok() const { return error.empty(); }
};

// Cleans `page` (laid out as raster.h says). Errors, each with its fault: an empty
// page; a page whose working grid exceeds the imaging layer's size limits
// (kMaxDimension, kMaxPixelCount); a memory shortage, in OpenCV, the engine or here,
// as OutOfMemoryWhileCleaning() says it; the engine's failure.
CleanedScan CleanScan(const imaging::Raster& page, const ScanSettings& settings = {});
// The same with `threshold` for grey and colour pages under Threshold::kAdaptive.
CleanedScan CleanScan(const imaging::Raster& page, const ScanSettings& settings, WorkingGridThreshold threshold);

// The message of a memory shortage while a page is cleaned, in the one wording of
// image/out_of_memory.h: "out of memory: the page cannot be cleaned".
std::string OutOfMemoryWhileCleaning();

// The one wording of each kind of failure: `detail` as it is for the caller's input
// (kInvalidPage), "the page is too large to clean: DETAIL", the wording above for
// memory (without the detail), and "the page cannot be cleaned: DETAIL" for a failure
// of Pelorin's own.
std::string FaultMessage(CleanError::Code fault, const std::string& detail);

}  // namespace pelorin::scan
