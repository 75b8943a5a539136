// RenderGeometry: the size and resolution of the image a metafile renders to, and the
// mapping of its device units onto that image. The picture frame is converted at the
// render resolution (96 dots per inch unless the caller asks for another); a picture
// whose width or height would exceed the side limit is scaled down to it, keeping its
// aspect, and its resolution lowered to match, so that it keeps its physical size.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <optional>

namespace pelorin::imaging::metafile {

struct RenderGeometry {
  QSize imageSize;
  double dpi = 96.0;          // across
  double verticalDpi = 96.0;  // down
  QTransform deviceToImage;
};

inline const QSizeF kScreenDpi(96.0, 96.0);

// The geometry for a picture occupying `deviceFrame` (device units, either
// orientation) on a device of `deviceUnitsPerInch`, rendered at `renderDpi` (across,
// down). None when the frame or a resolution is empty or not finite. Width and
// height are at least 1 and at most `maxSide`.
std::optional<RenderGeometry> GeometryForFrame(const QRectF& deviceFrame, QSizeF deviceUnitsPerInch, int maxSide,
                                               QSizeF renderDpi = kScreenDpi);

}  // namespace pelorin::imaging::metafile
