// Where a page to clean comes from, and where its cleaned copy goes: the imaging layer
// for image files, the PDF library for PDFs. The tool's workers and the Python package
// both load and encode pages through here.
#pragma once

#include <optional>
#include <string>

#include "batch/file_format.h"
#include "batch/pdf_pages.h"
#include "image/raster.h"

namespace pelorin::batch {

struct SourcePage {
  imaging::Raster raster;  // upright, as the page is seen
  int pageCount = 0;       // pages of the file it came from
  std::string warning;     // why a page kept with keepPartial is incomplete
  std::string error;       // why it could not be loaded; empty when it was
  imaging::ImageError errorKind = imaging::ImageError::kNone;  // the kind of `error`
  std::optional<PdfInputPage> pdf;  // where it sits in the PDF it came from
  bool lossy = false;      // its pixels came from lossy data (JPEG, JPEG 2000)
  std::optional<int> jpegQuality;  // about the quality of a JPEG file
};

// Page `pageIndex` (0 is the first) of `path`. The format is chosen from the file's
// extension and recognised from its content when that fails. A page whose data breaks
// off fails unless `keepPartial`: then the part decoded is kept with a warning.
SourcePage LoadSourcePage(const std::string& path, int pageIndex, bool keepPartial);

// `page`, cleaned from `source`, encoded as a file of its own in `format`; for PDF a
// page on the layout of the PDF page it came from.
imaging::EncodeResult EncodeCleanedPage(const imaging::Raster& page, FileFormat format, const SourcePage& source);

}  // namespace pelorin::batch
