// Whether a page is one scanned image: its content draws exactly one image XObject,
// directly or inside forms, and nothing else that shows (no text, paths, shadings or
// inline images), and the image is drawn with a matrix that turns it only by quarter
// turns.
#pragma once

#include "pdf/qpdf_objects.h"

#include <optional>

#include "pdf/page_layout.h"

namespace pelorin::pdf {

struct PageImage {
  QPDFObjectHandle stream;
  Matrix matrix;  // the image's unit square on the page, in default user space
};

// The page's one image and where it is drawn, or none for any other page.
std::optional<PageImage> SingleImageOf(QPDFPageObjectHelper page);

}  // namespace pelorin::pdf
