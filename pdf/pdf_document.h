// Reading a PDF's pages as images, one page at a time: the page's one scanned image
// from its own stream at its own resolution, or the whole page drawn by the registered
// renderer at the resolution asked for. Damaged files are repaired where qpdf can;
// encrypted files, files cut short and page trees that cannot be walked are refused.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "image/raster.h"
#include "pdf/page_layout.h"

namespace pelorin::pdf {

struct ReadPage {
  imaging::DecodeResult decoded;  // the page's pixels (resolution set), or why it failed
  PageLayout layout;              // where the pixels go on a page written for them
  int quarterTurns = 0;           // clockwise turns that show the pixels upright
  bool lossy = false;             // the pixels came from DCT or JPX data
  std::optional<int> jpegQuality; // about the quality of DCT data
};

class PdfDocument {
 public:
  // Opens the file at `path`; error() says why when it cannot be read.
  explicit PdfDocument(const std::string& path);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  imaging::ImageError errorKind() const { return imaging::FailureKind(error_, errorKind_); }
  const std::string& path() const { return path_; }
  int pageCount() const;

  // Page `index` (0 is the first). `renderXdpi` and `renderYdpi` are the resolution of
  // a page that has to be drawn.
  ReadPage Page(int index, double renderXdpi, double renderYdpi) const;

  // The document's information dictionary and outline, for a PDF written from its pages.
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::string path_;
  std::string error_;
  imaging::ImageError errorKind_ = imaging::ImageError::kNone;
  std::unique_ptr<Impl> impl_;
};

// The document at `path`, opened once per process and kept while the same file (by
// size and time of change) is asked for again: the pages of one PDF go to a worker one
// after another.
const PdfDocument& CachedDocument(const std::string& path);

}  // namespace pelorin::pdf
