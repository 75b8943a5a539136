/*
 * Converts the frame to inches, then to pixels at the render resolution, and shrinks both axes by
 * one factor when the longer side exceeds the limit.
 */
#include "image/qt/internal/render_geometry.h"

#include <algorithm>
#include <cmath>

namespace pelorin::imaging::metafile {

std::optional<RenderGeometry> GeometryForFrame(const QRectF& deviceFrame, QSizeF deviceUnitsPerInch, int maxSide,
                                               QSizeF renderDpi) {
  const QRectF frame = deviceFrame.normalized();
  const double inchesWide = frame.width() / deviceUnitsPerInch.width();
  const double inchesHigh = frame.height() / deviceUnitsPerInch.height();
  // The negated comparison also catches NaN and the infinities a zero resolution produces.
  if (!(std::isfinite(inchesWide) && std::isfinite(inchesHigh) && inchesWide > 0 && inchesHigh > 0) || maxSide < 1)
    return std::nullopt;
  if (!(std::isfinite(renderDpi.width()) && std::isfinite(renderDpi.height()) && renderDpi.width() > 0 &&
        renderDpi.height() > 0))
    return std::nullopt;
  const double wide = inchesWide * renderDpi.width();
  const double high = inchesHigh * renderDpi.height();
  // A frame of 20 by 10 inches at 96 dpi is 1920 by 960; with maxSide 1000 it becomes 1000 by 500
  // at 50 dpi.
  const double scale = std::min(1.0, maxSide / std::max(wide, high));
  RenderGeometry geometry;
  geometry.imageSize = QSize(static_cast<int>(std::clamp(std::round(wide * scale), 1.0, double(maxSide))),
                             static_cast<int>(std::clamp(std::round(high * scale), 1.0, double(maxSide))));
  geometry.dpi = renderDpi.width() * scale;
  geometry.verticalDpi = renderDpi.height() * scale;
  // Scaling by the rounded size, not by `scale`, makes the frame fill the image exactly.
  geometry.deviceToImage = QTransform::fromTranslate(-frame.left(), -frame.top()) *
                           QTransform::fromScale(geometry.imageSize.width() / frame.width(),
                                                 geometry.imageSize.height() / frame.height());
  return geometry;
}

}  // namespace pelorin::imaging::metafile
