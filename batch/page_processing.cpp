/*
 * Takes a job through loading, cleaning, the optional overlay and encoding. Each stage can end the
 * job early by putting its reason in the result's error, so fields filled by earlier stages may be
 * set on a failed result and ok() has to be asked first.
 */
#include "batch/page_processing.h"

#include <string>
#include <utility>

#include "batch/ink_overlay.h"
#include "batch/page_source.h"

namespace pelorin::batch {

PageResult CleanPage(const PageJob& job) {
  PageResult result;
  SourcePage source = LoadSourcePage(job.path, job.pageIndex, job.keepPartial);
  if (!source.error.empty()) {
    result.error = std::move(source.error);
    return result;
  }
  result.pageCount = source.pageCount;
  if (!source.warning.empty()) result.warning = "only the part that was decoded is cleaned: " + source.warning;

  // A reference into `source`, so the raster must stay there until the overlay has been built from
  // it.
  const imaging::Raster& input = source.raster;
  scan::CleanedScan cleaned = scan::CleanScan(input, job.scan);
  if (!cleaned.ok()) {
    result.error = std::move(cleaned.error);
    return result;
  }
  result.removedPixels = cleaned.removedPixels;
  result.combs = {input.width, input.height, cleaned.resolution, std::move(cleaned.combs)};
  // Done before the cleaned page is encoded: an overlay that cannot be encoded fails the whole
  // page.
  if (job.overlayFormat) {
    const imaging::Raster overlay = BuildOverlay(input, cleaned.removed);
    imaging::EncodeResult encoded = EncodeImageFile(*job.overlayFormat, {&overlay, 1});
    if (!encoded.ok()) {
      result.error = EncodingFailure("the overlay", encoded);
      return result;
    }
    result.overlay = std::move(encoded.bytes);
  }
  imaging::Raster page = job.scan.keepTones ? std::move(cleaned.toned) : std::move(cleaned.cleaned);
  // A page from a three-page input bound for one shared file leaves as a raster. If the format
  // joins page files instead, or the input has a single page, it is encoded below.
  if (PagesShareOneFile(job.cleanedFormat, result.pageCount)) {
    result.cleaned = std::move(page);
    return result;
  }
  imaging::EncodeResult encoded = EncodeCleanedPage(page, job.cleanedFormat, source);
  if (!encoded.ok()) {
    result.error = EncodingFailure("the cleaned image", encoded);
    return result;
  }
  result.cleanedFile = std::move(encoded.bytes);
  return result;
}

}  // namespace pelorin::batch
