/*
 * Runs the scan front end on one raster, turns a reported failure into an exception and otherwise
 * moves the results out.
 */
#include "batch/page_cleaning.h"

#include <utility>

#include "batch/batch_errors.h"

namespace pelorin::batch {

CleanedPage CleanPage(const imaging::Raster& page, const ScanSettings& options) {
  scan::CleanedScan cleaned = scan::CleanScan(page, options);
  if (!cleaned.ok()) throw CleanError(cleaned.fault, cleaned.error);
  CleanedPage result;
  // The front end's result has a member for each kind of picture; the one not chosen is dropped
  // with `cleaned`.
  result.image = options.keepTones ? std::move(cleaned.toned) : std::move(cleaned.cleaned);
  result.combs = std::move(cleaned.combs);
  result.removedPixels = cleaned.removedPixels;
  result.resolution = cleaned.resolution;
  return result;
}

}  // namespace pelorin::batch
