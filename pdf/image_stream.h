// One image XObject of a page decoded to a raster from its own stream: CCITT Group 3
// and 4, DCT, JPX and JBIG2 by their codecs, and Flate, LZW, RunLength and the ASCII
// filters by qpdf, as far as the samples.
#pragma once

#include "pdf/qpdf_objects.h"

#include <optional>

#include "image/raster.h"

namespace pelorin::pdf {

struct DecodedImage {
  imaging::DecodeResult decoded;
  bool lossy = false;  // stored with DCT or JPX
  std::optional<int> jpegQuality;  // about the quality its DCT data was written at
  bool needsRenderer = false;  // no decoder of its filter is built in: a renderer may draw it
};

// The image's pixels, its first row at the top, at 96 dpi (the page gives the
// resolution). A declared size beyond the imaging layer's limits, data that inflates
// past what the declared size holds, and filters or colour spaces that are not
// supported are refused with a message; data cut short is kept as the codecs keep it
// (see DecodeResult::incomplete).
DecodedImage DecodeImageStream(QPDFObjectHandle image);

}  // namespace pelorin::pdf
