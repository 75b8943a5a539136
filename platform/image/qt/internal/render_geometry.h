// RenderGeometry: the size and resolution of the image a metafile renders to, and the
// mapping of its device units onto that image. The picture frame is converted at 96
// dots per inch; a picture whose width or height would exceed the side limit is scaled
// down to it, keeping its aspect, and its resolution lowered to match, so that it keeps
// its physical size.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <optional>

namespace pelorin::imaging::metafile {

struct RenderGeometry {
  QSize imageSize;
  double dpi = 96.0;
  QTransform deviceToImage;
};

// The geometry for a picture occupying `deviceFrame` (device units, either
// orientation) on a device of `deviceUnitsPerInch`. None when the frame or the
// resolution is empty or not finite. Width and height are at least 1 and at most `maxSide`.
std::optional<RenderGeometry> GeometryForFrame(const QRectF& deviceFrame, QSizeF deviceUnitsPerInch, int maxSide);

}  // namespace pelorin::imaging::metafile
