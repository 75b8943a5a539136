/*
 * Loads one page of an image or PDF file into a SourcePage and encodes the cleaned page that came
 * from it. The two functions are used as a pair: what loading records about the origin, its PDF
 * page and whether its format was lossy, is what EncodeCleanedPage needs when the output is a PDF.
 */
#include "cli/page_source.h"

#include <utility>

#include "image/cx_image.h"
#include "image/format_codes.h"
#include "pdf/pdf_format.h"

namespace pelorin::cli {

SourcePage LoadSourcePage(const std::string& path, int pageIndex, bool keepPartial) {
  SourcePage source;
  if (IsPdfInput(path)) {
    PdfInputPage page = ReadPdfPage(path, pageIndex);
    source.pageCount = page.pageCount;
    if (page.decoded.partial() && keepPartial) {
      source.warning = page.decoded.error;
    } else if (!page.decoded.ok()) {
      // An empty decoder message is replaced, since an empty error would read as success.
      source.error = page.decoded.error.empty() ? "the page holds no image" : page.decoded.error;
      return source;
    }
    // The order counts: image and lossy are taken out of page before page itself is moved into
    // source.pdf.
    source.raster = std::move(page.decoded.image);
    source.lossy = page.lossy;
    source.pdf = std::move(page);
    return source;
  }
  const std::uint32_t code = imaging::FormatCodeForExtension(imaging::ExtensionOf(path));
  imaging::CxImage image(path, code, pageIndex,
                         keepPartial ? imaging::CxImage::IncompleteData::kKeep : imaging::CxImage::IncompleteData::kRefuse);
  if (!image.IsValid()) {
    source.error = image.GetLastError();
    return source;
  }
  source.pageCount = image.GetPageCount();
  source.warning = image.GetWarning();
  source.raster = image.TakeRaster();
  source.lossy = code == imaging::kFormatJpeg || code == imaging::kFormatJp2 || code == imaging::kFormatJpc;
  return source;
}

imaging::EncodeResult EncodeCleanedPage(const imaging::Raster& page, FileFormat format, const SourcePage& source) {
  // Only PDF output uses the origin; for an image format source is ignored.
  if (format == pdf::kPdfFormatCode) return EncodePdfPage(page, source.pdf, source.lossy);
  return EncodeImageFile(format, {&page, 1});
}

}  // namespace pelorin::cli
