// What PdfDocument holds of qpdf, for the parts of this library that read it.
#pragma once

#include "pdf/qpdf_objects.h"

#include <vector>

#include "pdf/pdf_document.h"

namespace pelorin::pdf {

struct PdfDocument::Impl {
  QPDF qpdf;
  std::vector<QPDFPageObjectHelper> pages;
};

}  // namespace pelorin::pdf
