#include "cli/page_processing.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "cli/ink_overlay.h"
#include "image/cx_image.h"
#include "image/format_codes.h"

namespace pelorin::cli {
namespace {

using imaging::CxImage;

std::uint32_t FormatCodeForPath(const std::string& path) {
  std::string extension = imaging::ExtensionOf(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return imaging::FormatCodeForExtension(extension);
}

}  // namespace

PageResult CleanPage(const PageJob& job) {
  PageResult result;
  const CxImage source(job.path, FormatCodeForPath(job.path), job.pageIndex);
  if (!source.IsValid()) {
    result.error = source.GetLastError();
    return result;
  }
  result.pageCount = source.GetPageCount();

  scan::CleanedScan cleaned = scan::CleanScan(source.GetRaster(), job.scan);
  if (!cleaned.ok()) {
    result.error = std::move(cleaned.error);
    return result;
  }
  result.removedPixels = cleaned.removedPixels;
  if (job.overlayFormat) {
    const imaging::Raster overlay = BuildOverlay(source.GetRaster(), cleaned.removed);
    imaging::EncodeResult encoded = EncodeImageFile(*job.overlayFormat, {&overlay, 1});
    if (!encoded.ok()) {
      result.error = "cannot encode the overlay: " + encoded.error;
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
    result.error = "cannot encode the cleaned image: " + encoded.error;
    return result;
  }
  result.cleanedFile = std::move(encoded.bytes);
  return result;
}

}  // namespace pelorin::cli
