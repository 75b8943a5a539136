// What a PDF written from another PDF's pages keeps of it: the document information,
// and the outline with each entry pointing at the written copy of its page.
#pragma once

#include "pdf/pdf_writer.h"
#include "pdf/qpdf_objects.h"

namespace pelorin::pdf {

// Copies into `out`, whose pages are those of `source` in order, the information
// dictionary of `source.path` (its text entries) and its outline, within bounds of
// depth and length (an outline that loops ends there). An entry whose page is not in
// `out` keeps its title and children only. A source that cannot be read adds nothing.
void CopyDocumentInformation(QPDF& out, const PageSource& source);

}  // namespace pelorin::pdf
