// PDF inputs and outputs of the tool: a PDF's pages read through the PDF library, each
// shown upright for cleaning, and cleaned pages written back as PDF pages on the
// layout they came from (or on a page of their own size for other inputs).
#pragma once

#include <optional>
#include <string>

#include "batch/batch_options.h"
#include "image/raster.h"
#include "pdf/page_layout.h"

namespace pelorin::batch {

// The resolution PDF pages that are not one scanned image are drawn at: --dpi, else
// the metafiles' default.
Resolution PdfRenderDpi(const Options& options);

// Lets this process and the worker processes it starts afterwards draw the PDF pages
// that are not one scanned image, at `dpi`, and decode JBIG2 images, where the tool is
// built with the renderer and the decoder.
void EnablePdfPages(Resolution dpi);

// A page of a PDF input, upright, and how to put a cleaned copy of it back.
struct PdfInputPage {
  imaging::DecodeResult decoded;
  int pageCount = 0;
  pdf::PageLayout layout;
  int quarterTurns = 0;  // clockwise turns applied to show the page upright
  bool lossy = false;
  std::optional<int> jpegQuality;  // about the quality of the page's DCT data
};

// Page `pageIndex` of `path`, which IsPdfInput says is a PDF.
PdfInputPage ReadPdfPage(const std::string& path, int pageIndex);

// True when `path` is a PDF (by its extension or its first bytes).
bool IsPdfInput(const std::string& path);

// `page` (upright, cleaned) as a one-page PDF: on the layout of the PDF page it came
// from, or a page of its own size; kept tones stored lossy when the input was
// (`lossyInput`, or the PDF page's own stream), as JPEG at about the input's quality
// (`inputQuality` or the page's own; 90 where it is not known).
imaging::EncodeResult EncodePdfPage(const imaging::Raster& page, const std::optional<PdfInputPage>& source,
                                    bool lossyInput, std::optional<int> inputQuality);

}  // namespace pelorin::batch
