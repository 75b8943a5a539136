/*
 * Paints a raster through a QPainter in two ways. Draw works out which image pixels the target,
 * the device and the clips leave visible, converts only that block to premultiplied ARGB, and lets
 * source-over blending apply the opacity. Stretch disregards opacity and hands Qt the whole raster
 * as an opaque image. Both alter painter settings between save() and restore(), so a return added
 * between the two must restore first.
 */
#include "image/draw/cx_image_draw.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "image/raster_access.h"

namespace pelorin::imaging {
namespace {

QList<QRgb> OpaqueColourTable(const Raster& raster) {
  QList<QRgb> table;
  table.reserve(static_cast<qsizetype>(raster.palette.size()));
  for (const RgbQuad& entry : raster.palette) {
    table.push_back(qRgb(entry.red, entry.green, entry.blue));
  }
  return table;
}

// The opacity of pixel (x, y): 0 where it is the transparent index or colour, else
// its alpha (255 without an alpha channel).
int PixelAlpha(const Raster& raster, std::int32_t x, std::int32_t y, RgbQuad colour) {
  if (raster.bpp <= 8 && raster.transparentIndex >= 0 && PixelIndex(raster, x, y) == raster.transparentIndex) {
    return 0;
  }
  if (raster.bpp == 24 && raster.transparentColor && raster.transparentColor->red == colour.red &&
      raster.transparentColor->green == colour.green && raster.transparentColor->blue == colour.blue) {
    return 0;
  }
  // Alpha rows are exactly `width` bytes long, without the padding that `stride` allows for in the
  // pixel rows. Casting y first makes the product a size_t, so a large image does not overflow 32
  // bits.
  return raster.alpha.empty() ? 255 : raster.alpha[static_cast<std::size_t>(y) * raster.width + x];
}

// The pixels of `part` (inside the raster) with their opacity, ready to compose.
QImage ComposablePart(const Raster& raster, const QRect& part) {
  QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    return image;
  }
  for (int row = 0; row < part.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    const std::int32_t y = part.top() + row;
    for (int column = 0; column < part.width(); ++column) {
      const std::int32_t x = part.left() + column;
      const RgbQuad colour = PixelColour(raster, x, y);
      // The premultiplied format wants channels already scaled by alpha: red 200 at alpha 128 is
      // stored as about 100. At alpha 0 the whole pixel becomes 0 and leaves the background as it
      // is.
      line[column] = qPremultiply(qRgba(colour.red, colour.green, colour.blue, PixelAlpha(raster, x, y, colour)));
    }
  }
  return image;
}

// The raster as an opaque QImage, sharing its pixels where Qt has a matching format.
QImage OpaqueImage(const Raster& raster) {
  switch (raster.bpp) {
    case 1:
    case 8: {
      // The QImage is built over memory it does not own, so the raster must outlive it; in Stretch
      // the caller's CxImage does. The stride is passed explicitly because Qt would otherwise
      // assume its own row alignment.
      QImage image(raster.pixels.data(), raster.width, raster.height, static_cast<qsizetype>(raster.stride()),
                   raster.bpp == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
      image.setColorTable(OpaqueColourTable(raster));
      return image;
    }
    case 4: {
      // Qt has no 4-bit format, so each index is widened to a byte of its own and the palette is
      // used unchanged.
      QImage image(raster.width, raster.height, QImage::Format_Indexed8);
      if (image.isNull()) {
        return image;
      }
      image.setColorTable(OpaqueColourTable(raster));
      for (std::int32_t y = 0; y < raster.height; ++y) {
        uchar* line = image.scanLine(y);
        for (std::int32_t x = 0; x < raster.width; ++x) {
          line[x] = PixelIndex(raster, x, y);
        }
      }
      return image;
    }
    case 24:
      return QImage(raster.pixels.data(), raster.width, raster.height, static_cast<qsizetype>(raster.stride()),
                    QImage::Format_BGR888);
    default:
      return {};
  }
}

}  // namespace

bool Draw(const CxImage& image, QPainter* painter, long x, long y, long width, long height, const QRect* clip,
          bool smooth) {
  if (!image.IsValid() || painter == nullptr || !painter->isActive() || painter->device() == nullptr) {
    return false;
  }
  const Raster& raster = image.GetRaster();
  const QRectF target(static_cast<qreal>(x), static_cast<qreal>(y),
                      static_cast<qreal>(width < 0 ? raster.width : width),
                      static_cast<qreal>(height < 0 ? raster.height : height));
  bool invertible = false;
  const QTransform toLogical = painter->combinedTransform().inverted(&invertible);
  // A zero width or height, or a transform that flattens everything (a scale of 0, say), leaves
  // nothing to paint. That counts as success, not failure.
  if (target.isEmpty() || !invertible) {
    return true;
  }
  // The device rectangle is mapped back to logical units so that it can be intersected with the
  // target: at a painter scale of 2, an 800-pixel-wide device shows 400 units. Under rotation
  // mapRect gives the bounding box, which may cover too much but not too little.
  QRectF visible = target & toLogical.mapRect(QRectF(0, 0, painter->device()->width(), painter->device()->height()));
  if (clip != nullptr) {
    visible &= QRectF(*clip);
  }
  if (painter->hasClipping()) {
    visible &= painter->clipBoundingRect();
  }
  if (visible.isEmpty()) {
    return true;
  }

  // The image pixels that the visible area shows, and where they land.
  const double scaleX = raster.width / target.width();
  const double scaleY = raster.height / target.height();
  const auto first = [](double value, std::int32_t limit) {
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined.
    return static_cast<int>(std::clamp(std::floor(value), 0.0, static_cast<double>(limit)));
  };
  const auto last = [](double value, std::int32_t limit) {
    return static_cast<int>(std::clamp(std::ceil(value), 0.0, static_cast<double>(limit)));
  };
  // Rounding down at the near edge and up at the far edge keeps pixels that show only in part. For
  // 100 pixels drawn 50 units wide at x = 10, scaleX is 2; a visible span of 20.25 to 30.25 gives
  // left = floor(20.5) = 20 and right = ceil(40.5) = 41.
  const int left = first((visible.left() - target.left()) * scaleX, raster.width);
  const int top = first((visible.top() - target.top()) * scaleY, raster.height);
  const int right = last((visible.right() - target.left()) * scaleX, raster.width);
  const int bottom = last((visible.bottom() - target.top()) * scaleY, raster.height);
  if (right <= left || bottom <= top) {
    return true;
  }
  const QRect part(left, top, right - left, bottom - top);
  const QImage pixels = ComposablePart(raster, part);
  if (pixels.isNull()) {
    return false;
  }
  // The block goes where its whole pixels lie in the full image, not where `visible` begins, so
  // partial repaints keep the same scale and line up. In the example above it starts at 10 + 20 /
  // 2 = 20 and is 21 / 2 = 10.5 units wide.
  const QRectF partTarget(target.left() + left / scaleX, target.top() + top / scaleY, part.width() / scaleX,
                          part.height() / scaleY);

  painter->save();
  if (clip != nullptr) {
    // Needed although `visible` already took the clip into account, because the edge pixels can
    // reach beyond it. Intersecting keeps the caller's own clip in force.
    painter->setClipRect(*clip, Qt::IntersectClip);
  }
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  painter->drawImage(partTarget, pixels);
  painter->restore();
  return true;
}

bool Stretch(const CxImage& image, QPainter* painter, const QRect& destination, std::uint32_t rasterOperation) {
  // Unlike Draw, an empty destination is a failure here. QRect also counts a negative width or
  // height as empty, so mirrored destinations are refused.
  if (!image.IsValid() || painter == nullptr || !painter->isActive() || destination.isEmpty() ||
      rasterOperation != kSrcCopy) {
    return false;
  }
  const QImage source = OpaqueImage(image.GetRaster());
  if (source.isNull()) {
    return false;
  }
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter->drawImage(QRectF(destination), source);
  painter->restore();
  return true;
}

}  // namespace pelorin::imaging
