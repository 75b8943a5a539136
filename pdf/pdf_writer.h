// Writing cleaned pages as PDF with qpdf. Each page is first a PDF of its own (made
// where the page was cleaned, so that only its compressed bytes travel), and the pages
// of one output are then joined in order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/raster.h"
#include "pdf/page_layout.h"

namespace pelorin::pdf {

// How pages that are not 1 bit are stored: JPEG at `jpegQuality` when the input was
// lossy, else Flate. 1-bit pages are always CCITT Group 4.
struct ToneStorage {
  bool lossy = false;
  int jpegQuality = 90;
};

// A PDF of one page: `image` drawn as `layout` says, on a page of its boxes and rotation.
imaging::EncodeResult WritePagePdf(const imaging::Raster& image, const PageLayout& layout, const ToneStorage& tones = {});

// Where joined pages came from: a PDF, and for each page the index of its page there.
struct PageSource {
  std::string path;
  std::vector<int> pageIndices;
};

// One PDF of the first page of each of `pages` (PDFs as WritePagePdf makes them), in
// order. With `source`, the PDF the pages came from, its document information is kept,
// and its outline with each entry pointing at the written page of its own (an entry
// whose page is not written keeps its title and children only).
imaging::EncodeResult JoinPagePdfs(std::span<const std::vector<std::uint8_t>> pages, const PageSource* source = nullptr);

// A PDF of `pages`, each a page of its own size at its resolution (LayoutForImage).
imaging::EncodeResult WriteImagesPdf(std::span<const imaging::Raster> pages, const ToneStorage& tones = {});

}  // namespace pelorin::pdf
