// The print's own plane. Many forms print their combs and boxes in a light dropout
// colour (light blue, light grey, pink) so that the writing stands out. The writing's
// threshold, set for strokes at their own level, keeps only dots and stubs of such
// lines, where the engine finds no comb. The print plane keeps thin light lines whole:
// the engine finds the combs there, and what it removes is taken from the writing's
// plane wherever it is as faint as the print, never where the pen's darker ink is.
#pragma once

#include <opencv2/core.hpp>

#include "image/raster.h"

namespace pelorin::scan {

struct PrintPlane {
  // The page in black and white with its thin light lines whole, on the working grid
  // (1 bit, palette {white, black}), and always holding the writing's ink too; empty
  // when the page has no light print that the writing's plane lacks.
  imaging::Raster working;
  // On the input's grid, CV_8U: how much darker than the paper around it each pixel
  // is, and the contrast of the cores of the writing plane's strokes.
  cv::Mat contrast;
  int inkContrast = 0;
  // The writing's plane on the input's grid as it was read here, 0 or 255, CV_8U.
  cv::Mat writingInk;
  bool found() const { return !working.empty(); }
};

// The print plane of `grey` (the page's own grid, 0 black) for a working grid of
// `working` pixels, beside `writing` (the writing's plane on the working grid, 1 bit)
// and `writingInput` (the same on the input's grid).
PrintPlane FindPrintPlane(const cv::Mat& grey, cv::Size working, const imaging::Raster& writing,
                          const imaging::Raster& writingInput);

// Of `removed` (what the engine and the refinements took from the print plane, mapped
// to the input's grid, 1 bit), the pixels of `writingInput` (1 bit) that are faint
// print: as light as the print, or (`page` 24-bit) of its colour where it is unlike
// the pen's; and, when print and pen differ in colour, every other pixel of the
// writing's plane of the print's colour and level lying away from the pen's ink, as
// dropout scanners take a form's print. `page` and `grey` are the page's own, with
// `plane` found on them. 1 bit, palette {white, black}, on the input's grid.
imaging::Raster FaintPrintAmong(const imaging::Raster& page, const cv::Mat& grey, const PrintPlane& plane,
                                const imaging::Raster& removed, const imaging::Raster& writingInput);

}  // namespace pelorin::scan
