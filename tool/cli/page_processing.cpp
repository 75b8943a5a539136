#include "cli/page_processing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/ink_overlay.h"
#include "image/cx_image.h"
#include "image/format_codes.h"
#include "pelorin/pelorin.hpp"

namespace pelorin::cli {
namespace {

using imaging::CxImage;

// The page as the engine's interface takes it, bit value 1 black.
std::vector<std::uint8_t> InkBits(const imaging::Raster& mono) {
  std::vector<std::uint8_t> bits = mono.pixels;
  if (InkBitValue(mono) == 0)
    for (std::uint8_t& byte : bits) byte = static_cast<std::uint8_t>(~byte);
  return bits;
}

// The cleaned page in the imaging layer's terms: palette {white, black}.
imaging::Raster CleanedRaster(const pelorin::PageImage& cleaned, const imaging::Raster& source) {
  imaging::Raster raster;
  raster.width = cleaned.width;
  raster.height = cleaned.height;
  raster.bpp = 1;
  raster.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  raster.xdpi = source.xdpi;
  raster.ydpi = source.ydpi;
  raster.pixels.resize(static_cast<std::size_t>(raster.stride() * raster.height));
  for (std::int32_t y = 0; y < raster.height; ++y)
    std::copy_n(cleaned.bits.begin() + y * cleaned.stride, cleaned.stride, raster.row(y));
  return raster;
}

}  // namespace

PageResult CleanPage(const PageJob& job) {
  PageResult result;
  const CxImage source(job.path, imaging::FormatCodeForExtension(imaging::ExtensionOf(job.path)), job.pageIndex);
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

  const imaging::Raster& input = mono.GetRaster();
  const std::vector<std::uint8_t> ink = InkBits(input);
  pelorin::CleanResult cleaned;
  try {
    cleaned = pelorin::Clean({ink, input.width, input.height, static_cast<std::ptrdiff_t>(input.stride()), {}});
  } catch (const pelorin::CleanError& error) {
    result.error = error.code() == pelorin::CleanError::Code::kOutOfMemory
                       ? std::string("out of memory: ") + error.what()
                       : std::string("the rake engine cannot clean the page: ") + error.what();
    return result;
  }
  imaging::Raster page = CleanedRaster(cleaned.page, source.GetRaster());
  result.removedPixels = cleaned.removedPixels;
  result.combs = {page.width, page.height, page.xdpi, page.ydpi, std::move(cleaned.combs)};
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
