// Where a page's image sits: the page's boxes and rotation, and the matrix that maps the
// image's unit square onto the page (PDF's image space: the first row at the top). A
// cleaned page is written with the layout of the page it came from, so that it keeps
// its size, boxes and rotation.
#pragma once

#include <array>
#include <optional>

#include "image/raster.h"

namespace pelorin::pdf {

using Box = std::array<double, 4>;        // llx lly urx ury, in points
using Matrix = std::array<double, 6>;     // a b c d e f, as PDF's cm operator takes it

struct PageLayout {
  Box mediaBox{0, 0, 612, 792};
  std::optional<Box> cropBox, bleedBox, trimBox, artBox;
  int rotate = 0;              // 0, 90, 180 or 270: the page is shown turned clockwise by it
  double userUnit = 1.0;       // points per user space unit
  Matrix imageMatrix{612, 0, 0, 792, 0, 0};

  // The box a viewer shows: the crop box, else the media box.
  const Box& visibleBox() const { return cropBox ? *cropBox : mediaBox; }
};

// The layout of a page made for `image` alone: the page is the image at its resolution
// (96 dpi where it has none), unturned.
PageLayout LayoutForImage(const imaging::Raster& image);

// The matrix that shows an image upright across `box` on a page turned by `rotate`:
// what a page rendered as it is seen needs.
Matrix UprightMatrix(const Box& box, int rotate);

// The image's resolution on the page: its pixels over the length in inches of the
// matrix's image axes. A value within 0.01 of a whole number is that number, so that
// the sizes of a page written in points give back the resolution it was made at.
struct ImageResolution {
  double x = 0;
  double y = 0;
};
std::optional<ImageResolution> ResolutionOnPage(const Matrix& matrix, double userUnit, int width, int height);

// The quarter turns clockwise that bring the image upright as a viewer shows the page:
// the turn of the matrix (the nearest quarter) plus the page's rotation, 0 to 3.
int QuarterTurnsToView(const Matrix& matrix, int rotate);

// `image` turned clockwise by `quarterTurns` quarter turns (0 to 3).
imaging::Raster Turned(imaging::Raster image, int quarterTurns);

}  // namespace pelorin::pdf
