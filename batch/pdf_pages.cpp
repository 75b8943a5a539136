/*
 * Connects pages to the PDF library in both directions. EnablePdfPages sets the rendering
 * resolution for the whole process and registers the optional renderer and decoder, so it belongs
 * before the first ReadPdfPage. Reading turns a page upright and notes by how much; EncodePdfPage
 * undoes that turn so that the pixels fit the source page's layout again.
 */
#include "batch/pdf_pages.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_format.h"
#include "pdf/pdf_writer.h"
#ifdef PELORIN_PDF_RENDERING
#include "pdf/render/poppler_page_renderer.h"
#endif
#ifdef PELORIN_PDF_JBIG2
#include "pdf/jbig2/jbig2dec_decoder.h"
#endif

namespace pelorin::batch {
namespace {

// Shared by all ReadPdfPage calls; until EnablePdfPages sets it, pages are read at the default.
Resolution pdfRenderDpi{options::kMetafileDpi, options::kMetafileDpi};

}  // namespace

Resolution PdfRenderDpi(const Options& options) {
  // Both axes must be positive: a resolution of 300 by 0 falls back to the default on both.
  if (options.scan.resolution.x > 0 && options.scan.resolution.y > 0) return options.scan.resolution;
  return {options::kMetafileDpi, options::kMetafileDpi};
}

void EnablePdfPages(Resolution dpi) {
  pdfRenderDpi = dpi;
#ifdef PELORIN_PDF_RENDERING
  pdf::RegisterPopplerPageRenderer();
#endif
#ifdef PELORIN_PDF_JBIG2
  pdf::RegisterJbig2decDecoder();
#endif
}

bool IsPdfInput(const std::string& path) { return pdf::IsPdfFile(path); }

PdfInputPage ReadPdfPage(const std::string& path, int pageIndex) {
  PdfInputPage page;
  const pdf::PdfDocument& document = pdf::CachedDocument(path);
  if (!document.ok()) {
    page.decoded.error = document.error();
    page.decoded.kind = document.errorKind();
    return page;
  }
  page.pageCount = document.pageCount();
  pdf::ReadPage read = document.Page(pageIndex, pdfRenderDpi.x, pdfRenderDpi.y);
  page.layout = read.layout;
  page.quarterTurns = read.quarterTurns;
  page.lossy = read.lossy;
  page.jpegQuality = read.jpegQuality;
  page.decoded = std::move(read.decoded);
  // The test is for pixels, not for success, so the decoded part of a damaged page is turned
  // upright too.
  if (!page.decoded.image.empty() && page.quarterTurns != 0)
    page.decoded.image = pdf::Turned(std::move(page.decoded.image), page.quarterTurns);
  return page;
}

imaging::EncodeResult EncodePdfPage(const imaging::Raster& page, const std::optional<PdfInputPage>& source,
                                    bool lossyInput, std::optional<int> inputQuality) {
  // When there is a PDF source, its own facts win and `lossyInput` and `inputQuality` are ignored.
  // If no quality is known, the default member value of ToneStorage is used.
  const std::optional<int> quality = source ? source->jpegQuality : inputQuality;
  const pdf::ToneStorage tones{.lossy = source ? source->lossy : lossyInput,
                               .jpegQuality = quality.value_or(pdf::ToneStorage{}.jpegQuality)};
  if (!source) return pdf::WritePagePdf(page, pdf::LayoutForImage(page), tones);
  if (source->quarterTurns == 0) return pdf::WritePagePdf(page, source->layout, tones);
  // Completes the circle: a page turned once on reading is turned 4 - 1 = 3 times more, which
  // brings it back to the orientation of `layout`. Zero turns are handled above, so this asks for
  // no full circle.
  return pdf::WritePagePdf(pdf::Turned(page, 4 - source->quarterTurns), source->layout, tones);
}

}  // namespace pelorin::batch
