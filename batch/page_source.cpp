/*
 * Loads a page through the PDF reader or the image loader and brings both to one SourcePage.
 * Besides the pixels it records where they came from: the PDF page, whether the data was lossy and
 * the JPEG quality. EncodeCleanedPage needs these facts when it writes a PDF, so the SourcePage
 * has to be kept until the cleaned page is encoded.
 */
#include "batch/page_source.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "image/cx_image.h"
#include "image/format_codes.h"
#include "pdf/jpeg_quality.h"
#include "pdf/pdf_format.h"

namespace pelorin::batch {
namespace {

// The quality tables come first in a JPEG file: its first bytes are enough.
constexpr std::size_t kJpegHeadBytes = 64 * 1024;

std::optional<int> QualityOfJpegFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> head(kJpegHeadBytes);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer leaves zeros behind its data; cutting to the count read keeps
  // them from the estimator. A file that cannot be opened gives a count of 0 and an empty head.
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return pdf::EstimateJpegQuality(head);
}

}  // namespace

SourcePage LoadSourcePage(const std::string& path, int pageIndex, bool keepPartial) {
  SourcePage source;
  if (IsPdfInput(path)) {
    PdfInputPage page = ReadPdfPage(path, pageIndex);
    source.pageCount = page.pageCount;
    // Asked before ok(), so that with `keepPartial` the decoder's error becomes a warning and the
    // pixels are used.
    if (page.decoded.partial() && keepPartial) {
      source.warning = page.decoded.error;
    } else if (!page.decoded.ok()) {
      // A page can fail without an error text; it then gets this message and counts as invalid
      // input.
      source.error = page.decoded.error.empty() ? "the page holds no image" : page.decoded.error;
      source.errorKind = page.decoded.error.empty() ? imaging::ImageError::kInvalidInput : page.decoded.failure();
      return source;
    }
    source.raster = std::move(page.decoded.image);
    source.lossy = page.lossy;
    // Comes last because it moves `page`, which the lines above still read. The pixels are already
    // in `source.raster`; what matters here is the layout, turns and tone facts for EncodePdfPage.
    source.pdf = std::move(page);
    return source;
  }
  const std::uint32_t code = imaging::FormatCodeForExtension(imaging::ExtensionOf(path));
  imaging::CxImage image(path, code, pageIndex,
                         keepPartial ? imaging::CxImage::IncompleteData::kKeep : imaging::CxImage::IncompleteData::kRefuse);
  if (!image.IsValid()) {
    source.error = image.GetLastError();
    source.errorKind = image.GetLastErrorKind();
    return source;
  }
  source.pageCount = image.GetPageCount();
  source.warning = image.GetWarning();
  source.raster = image.TakeRaster();
  source.lossy = code == imaging::kFormatJpeg || code == imaging::kFormatJp2 || code == imaging::kFormatJpc;
  if (code == imaging::kFormatJpeg) source.jpegQuality = QualityOfJpegFile(path);
  return source;
}

imaging::EncodeResult EncodeCleanedPage(const imaging::Raster& page, FileFormat format, const SourcePage& source) {
  // Only PDF output makes use of `source`; the other formats are encoded from the pixels alone.
  if (format == pdf::kPdfFormatCode) return EncodePdfPage(page, source.pdf, source.lossy, source.jpegQuality);
  return EncodeImageFile(format, {&page, 1});
}

}  // namespace pelorin::batch
