#include "scan/clean_scan.h"

#include <exception>
#include <new>

#include <opencv2/imgproc.hpp>

#include "adaptive_threshold.h"
#include "engine_adapter.h"
#include "grey_page.h"
#include "image/cx_image.h"
#include "map_back.h"
#include "paper_fill.h"

namespace pelorin::scan {
namespace {

void KeepResolution(const imaging::Raster& from, imaging::Raster& to) {
  to.xdpi = from.xdpi;
  to.ydpi = from.ydpi;
  to.xdpiFromFile = from.xdpiFromFile;
  to.ydpiFromFile = from.ydpiFromFile;
}

std::string TooLarge(const WorkingGrid& grid) {
  return "the page is too large to clean: at " + std::to_string(static_cast<int>(kWorkingDpi)) + " dpi it would be " +
         std::to_string(grid.width) + " x " + std::to_string(grid.height) + " pixels";
}

bool FitsTheImagingLimits(const WorkingGrid& grid) {
  return grid.width <= imaging::kMaxDimension && grid.height <= imaging::kMaxDimension &&
         grid.width * grid.height <= imaging::kMaxPixelCount;
}

// The planes of one page on the working grid and what the engine made of them.
struct WorkingResult {
  cv::Mat ink;      // the page handed to the engine
  cv::Mat removed;  // what the engine took away
};

std::string RunOnPlane(const cv::Mat& ink, WorkingResult& out) {
  EngineOutcome outcome = RunEngine(PackInk(ink));
  if (!outcome.error.empty()) return outcome.error;
  out.ink = ink;
  cv::Mat kept = InkOf(outcome.cleaned);
  cv::Mat notKept;
  cv::bitwise_not(kept, notKept);
  cv::bitwise_and(ink, notKept, out.removed);
  return {};
}

// Fills mono, removed and cleaned of `scan` from the ink planes on the input's grid.
void FinishFromPlanes(const imaging::Raster& page, const cv::Mat& monoInk, const cv::Mat& removedInk, CleanedScan& scan) {
  cv::Mat removed;
  cv::bitwise_and(removedInk, monoInk, removed);
  cv::Mat cleanedInk;
  cv::bitwise_xor(monoInk, removed, cleanedInk);
  scan.mono = PackInk(monoInk);
  scan.removed = PackInk(removed);
  scan.cleaned = PackInk(cleanedInk);
  scan.removedPixels = cv::countNonZero(removed);
  for (imaging::Raster* out : {&scan.mono, &scan.removed, &scan.cleaned}) KeepResolution(page, *out);
}

// A 1-bit page: unchanged to the engine at a working resolution, else resampled.
std::string CleanBinary(const imaging::Raster& page, CleanedScan& scan) {
  if (!scan.grid.resampled()) {
    EngineOutcome outcome = RunEngine(page);
    if (!outcome.error.empty()) return outcome.error;
    cv::Mat monoInk = InkOf(page);
    cv::Mat kept = InkOf(outcome.cleaned);
    cv::Mat removed;
    cv::bitwise_and(monoInk, ~kept, removed);
    scan.mono = page;
    scan.cleaned = std::move(outcome.cleaned);
    KeepResolution(page, scan.cleaned);
    scan.removed = PackInk(removed);
    KeepResolution(page, scan.removed);
    scan.removedPixels = cv::countNonZero(removed);
    return {};
  }
  const cv::Mat monoInk = InkOf(page);
  WorkingResult working;
  const cv::Mat resampled =
      ResampleBinary(monoInk, static_cast<int>(scan.grid.width), static_cast<int>(scan.grid.height));
  if (std::string error = RunOnPlane(resampled, working); !error.empty()) return error;
  FinishFromPlanes(page, monoInk, MajorityOnInput(working.removed, page.width, page.height), scan);
  return {};
}

// A grey or colour page: grey, resampled in grey, thresholded on the working grid.
std::string CleanTones(const imaging::Raster& page, const ScanOptions& options, CleanedScan& scan) {
  const cv::Mat grey = GreyOf(page);
  cv::Mat workingGrey = grey;
  if (scan.grid.resampled())
    cv::resize(grey, workingGrey, cv::Size(static_cast<int>(scan.grid.width), static_cast<int>(scan.grid.height)), 0,
               0, cv::INTER_LINEAR);
  WorkingResult working;
  if (std::string error = RunOnPlane(AdaptiveThreshold(workingGrey, options.method), working); !error.empty())
    return error;
  FinishFromPlanes(page, MajorityOnInput(working.ink, page.width, page.height),
                   MajorityOnInput(working.removed, page.width, page.height), scan);
  return {};
}

}  // namespace

CleanedScan CleanScan(const imaging::Raster& page, const ScanOptions& options) {
  CleanedScan scan;
  if (page.empty()) {
    scan.error = "the page is empty";
    return scan;
  }
  try {
    const bool tones = page.bpp != 1 && options.threshold == Threshold::kAdaptive;
    imaging::CxImage reduced(0);
    if (page.bpp != 1 && !tones) {
      reduced = imaging::CxImage(page);
      if (!reduced.DecreaseBpp(1, false, nullptr, 0)) {
        scan.error = "cannot reduce the page to black and white: " + reduced.GetLastError();
        return scan;
      }
    }
    const imaging::Raster& binary = page.bpp == 1 ? page : reduced.GetRaster();

    scan.resolution = DetectResolution(tones ? page : binary, options.resolution);
    scan.grid = PlanWorkingGrid(page.width, page.height, scan.resolution);
    if (!FitsTheImagingLimits(scan.grid)) {
      scan.error = TooLarge(scan.grid);
      return scan;
    }
    scan.error = tones ? CleanTones(page, options, scan) : CleanBinary(binary, scan);
    if (scan.ok() && options.keepTones) scan.toned = FillWithPaper(page, InkOf(scan.removed), InkOf(scan.mono));
  } catch (const std::bad_alloc&) {
    scan = {};
    scan.error = "out of memory while cleaning the page";
  } catch (const std::exception& failure) {
    scan = {};
    scan.error = failure.what();
  }
  return scan;
}

}  // namespace pelorin::scan
