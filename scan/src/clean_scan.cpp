#include "scan/clean_scan.h"

#include <exception>
#include <new>

#include <opencv2/imgproc.hpp>

#include "adaptive_threshold.h"
#include "engine_adapter.h"
#include "grey_page.h"
#include "image/cx_image.h"
#include "image/raster_access.h"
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
  cv::Mat ink;                       // the page handed to the engine
  cv::Mat removed;                   // what the engine took away
  std::vector<pelorin::Comb> combs;  // on the working grid
};

std::string RunOnPlane(const cv::Mat& ink, WorkingResult& out) {
  EngineOutcome outcome = RunEngine(PackInk(ink));
  if (!outcome.error.empty()) return outcome.error;
  out.ink = ink;
  out.combs = std::move(outcome.combs);
  cv::Mat kept = InkOf(outcome.cleaned);
  cv::Mat notKept;
  cv::bitwise_not(kept, notKept);
  cv::bitwise_and(ink, notKept, out.removed);
  return {};
}

// The combs found on the working grid, in the input's pixels.
std::vector<pelorin::Comb> CombsOnInput(const std::vector<pelorin::Comb>& combs, const WorkingGrid& grid) {
  std::vector<pelorin::Comb> mapped;
  mapped.reserve(combs.size());
  const pelorin::GridScale scale{1.0 / grid.scaleX, 1.0 / grid.scaleY};
  for (const pelorin::Comb& comb : combs)
    mapped.push_back(pelorin::MapComb(comb, scale, grid.inputWidth, grid.inputHeight));
  return mapped;
}

// The pixels of a 1-bit page that the engine's result no longer has, packed the same
// way: ink of `page` (as InkBitValue reads it) and not ink of `cleaned`.
imaging::Raster RemovedBits(const imaging::Raster& page, const imaging::Raster& cleaned) {
  imaging::Raster removed = cleaned;
  const std::uint8_t flip = imaging::InkBitValue(page) == 1 ? 0x00 : 0xFF;
  const std::size_t rowBytes = static_cast<std::size_t>((page.width + 7) / 8);
  const int tailBits = page.width % 8;
  const auto lastMask = static_cast<std::uint8_t>(tailBits == 0 ? 0xFF : 0xFF << (8 - tailBits));
  for (std::int32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* before = page.row(y);
    std::uint8_t* out = removed.row(y);
    for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>((before[i] ^ flip) & ~out[i]);
    out[rowBytes - 1] &= lastMask;
  }
  return removed;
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
    scan.mono = page;
    scan.cleaned = std::move(outcome.cleaned);
    KeepResolution(page, scan.cleaned);
    scan.removed = RemovedBits(page, scan.cleaned);
    scan.removedPixels = outcome.removedPixels;
    scan.combs = std::move(outcome.combs);
    return {};
  }
  const cv::Mat monoInk = InkOf(page);
  WorkingResult working;
  const cv::Mat resampled =
      ResampleBinary(monoInk, static_cast<int>(scan.grid.width), static_cast<int>(scan.grid.height));
  if (std::string error = RunOnPlane(resampled, working); !error.empty()) return error;
  FinishFromPlanes(page, monoInk, MajorityOnInput(working.removed, page.width, page.height), scan);
  scan.combs = CombsOnInput(working.combs, scan.grid);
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
  scan.combs = CombsOnInput(working.combs, scan.grid);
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
