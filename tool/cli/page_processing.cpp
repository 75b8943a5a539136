#include "cli/page_processing.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include "cli/ink_overlay.h"
#include "image/cx_image.h"
#include "image/format_codes.h"
#include "pelorin.h"

namespace pelorin::cli {
namespace {

using imaging::CxImage;

std::uint32_t FormatCodeForPath(const std::string& path) {
  std::string extension = imaging::ExtensionOf(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return imaging::FormatCodeForExtension(extension);
}

std::string EngineFailure(std::int32_t status) {
  switch (status) {
    case PL_REFUSED:
      // The page was handed over in the one layout the engine reads (CopyToHandle of a
      // 1-bit image), so the engine refuses it only when it has no memory to copy it.
      return "out of memory: the rake engine had no room for the page";
    case PL_OUT_OF_MEMORY:
      return "out of memory: the rake engine ran short while cleaning the page";
    default:
      return "the rake engine failed with status " + std::to_string(status);
  }
}

// Runs the engine on `mono` (1 bit per pixel) and fills `cleaned` from its result.
// Returns an empty string or the reason the page could not be cleaned.
std::string RunEngine(const CxImage& mono, CxImage& cleaned) {
  // The engine holds a page's byte count in an int32.
  const std::int64_t stride = (std::int64_t{mono.GetWidth()} + 31) / 32 * 4;
  if (stride * mono.GetHeight() > std::numeric_limits<std::int32_t>::max())
    return "the page is too large for the rake engine (" + std::to_string(mono.GetWidth()) + " x " +
           std::to_string(mono.GetHeight()) + " pixels)";
  EngineContext* context = PL_Init();
  if (context == nullptr) return "the rake engine could not start: out of memory";
  HGLOBAL input = mono.CopyToHandle();
  if (input == nullptr) {
    PL_Done(context);
    return "out of memory while handing the page to the rake engine";
  }
  const std::int32_t status = PL_Run(context, input, nullptr);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  std::string failure;
  if (status != PL_OK || result == nullptr) failure = EngineFailure(status);
  else if (!cleaned.CreateFromHANDLE(result)) failure = "the rake engine's result cannot be read: " + cleaned.GetLastError();
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(input);
  return failure;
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

  CxImage reduced(0);
  if (source.GetBpp() != 1) {
    reduced.Copy(source, true, true, true);
    if (!reduced.DecreaseBpp(1, false, nullptr, 0)) {
      result.error = "cannot reduce the page to black and white: " + reduced.GetLastError();
      return result;
    }
  }
  const CxImage& mono = source.GetBpp() == 1 ? source : reduced;

  CxImage cleaned(0);
  if (std::string failure = RunEngine(mono, cleaned); !failure.empty()) {
    result.error = std::move(failure);
    return result;
  }

  if (cleaned.GetWidth() != mono.GetWidth() || cleaned.GetHeight() != mono.GetHeight() || cleaned.GetBpp() != 1) {
    result.error = "the rake engine gave back a page of another size or depth";
    return result;
  }
  imaging::Raster page = cleaned.GetRaster();
  page.xdpi = source.GetRaster().xdpi;
  page.ydpi = source.GetRaster().ydpi;
  result.removedPixels = CountRemovedInk(mono.GetRaster(), page);
  if (job.overlayFormat) {
    const imaging::Raster overlay = BuildOverlay(mono.GetRaster(), page);
    imaging::EncodeResult encoded = EncodeImageFile(*job.overlayFormat, {&overlay, 1});
    if (!encoded.ok()) {
      result.error = "cannot encode the overlay: " + encoded.error;
      return result;
    }
    result.overlay = std::move(encoded.bytes);
  }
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
