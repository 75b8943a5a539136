#include "batch/page_processing.h"

#include <string>
#include <utility>

#include "batch/ink_overlay.h"
#include "image/cx_image.h"
#include "image/format_codes.h"

namespace pelorin::batch {

PageResult CleanPage(const PageJob& job) {
  PageResult result;
  const imaging::CxImage source(
      job.path, imaging::FormatCodeForExtension(imaging::ExtensionOf(job.path)), job.pageIndex,
      job.keepPartial ? imaging::CxImage::IncompleteData::kKeep : imaging::CxImage::IncompleteData::kRefuse);
  if (!source.IsValid()) {
    result.error = source.GetLastError();
    return result;
  }
  result.pageCount = source.GetPageCount();
  if (!source.GetWarning().empty()) result.warning = "only the part that was decoded is cleaned: " + source.GetWarning();

  const imaging::Raster& input = source.GetRaster();
  scan::CleanedScan cleaned = scan::CleanScan(input, job.scan);
  if (!cleaned.ok()) {
    result.error = std::move(cleaned.error);
    return result;
  }
  result.removedPixels = cleaned.removedPixels;
  result.combs = {input.width, input.height, cleaned.resolution, std::move(cleaned.combs)};
  if (job.overlayFormat) {
    const imaging::Raster overlay = BuildOverlay(input, cleaned.removed);
    imaging::EncodeResult encoded = EncodeImageFile(*job.overlayFormat, {&overlay, 1});
    if (!encoded.ok()) {
      result.error = EncodingFailure("the overlay", encoded.error);
      return result;
    }
    result.overlay = std::move(encoded.bytes);
  }
  imaging::Raster page = job.scan.keepTones ? std::move(cleaned.toned) : std::move(cleaned.cleaned);
  if (PagesShareOneFile(job.cleanedFormat, result.pageCount)) {
    result.cleaned = std::move(page);
    return result;
  }
  imaging::EncodeResult encoded = EncodeImageFile(job.cleanedFormat, {&page, 1});
  if (!encoded.ok()) {
    result.error = EncodingFailure("the cleaned image", encoded.error);
    return result;
  }
  result.cleanedFile = std::move(encoded.bytes);
  return result;
}

}  // namespace pelorin::batch
