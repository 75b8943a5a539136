// Replacing removed pixels by the paper around them, for callers that want the scan's
// own tones back without the rakes (a downstream OCR engine reads the scan as it was).
#pragma once

#include <opencv2/core.hpp>

#include "image/raster.h"

namespace pelorin::scan {

// A copy of `page` (any depth; palette, alpha and resolution kept) in which every pixel
// set in `removed` takes the local paper colour: the mean of the pixels that are not
// ink (`ink`, grown by one pixel so that the soft edges of strokes stay out) within a
// window around it, widened until paper is found, else the whole page's paper. In an
// indexed page the pixel takes the palette entry nearest that colour. `removed` and
// `ink` are planes of the page's size (255 set).
imaging::Raster FillWithPaper(const imaging::Raster& page, const cv::Mat& removed, const cv::Mat& ink);

}  // namespace pelorin::scan
