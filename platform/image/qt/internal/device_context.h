// DeviceContext: the drawing state that a metafile's records change and its drawing
// records use: the mapping from logical coordinates to the picture (mapping mode,
// window and viewport, world transform), the selected pen, brush and font, the text
// and background attributes, the current position, the clip region, the path under
// construction, the stack of saved states, and the object table.
//
// Coordinates: records give logical coordinates. The world transform maps them to page
// coordinates, the window-to-viewport mapping maps those to device units (reference
// device pixels for enhanced metafiles, the units of the picture frame for plain ones),
// and DeviceToImage() maps device units to the pixels of the rendered image. Clip
// regions and the path under construction are kept in image pixels.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <vector>

#include "image/qt/internal/gdi_objects.h"
#include "image/qt/internal/work_budget.h"

namespace pelorin::imaging::metafile {

inline constexpr std::uint32_t kMapText = 1;
inline constexpr std::uint32_t kMapLoMetric = 2;
inline constexpr std::uint32_t kMapHiMetric = 3;
inline constexpr std::uint32_t kMapLoEnglish = 4;
inline constexpr std::uint32_t kMapHiEnglish = 5;
inline constexpr std::uint32_t kMapTwips = 6;
inline constexpr std::uint32_t kMapIsotropic = 7;
inline constexpr std::uint32_t kMapAnisotropic = 8;

inline constexpr int kBackgroundTransparent = 1;
inline constexpr int kBackgroundOpaque = 2;

inline constexpr int kFillAlternate = 1;
inline constexpr int kFillWinding = 2;

// Text alignment bits.
inline constexpr std::uint32_t kAlignUpdateCurrentPosition = 0x0001;
inline constexpr std::uint32_t kAlignRight = 0x0002;
inline constexpr std::uint32_t kAlignCenter = 0x0006;
inline constexpr std::uint32_t kAlignHorizontalMask = 0x0006;
inline constexpr std::uint32_t kAlignBottom = 0x0008;
inline constexpr std::uint32_t kAlignBaseline = 0x0018;
inline constexpr std::uint32_t kAlignVerticalMask = 0x0018;

// Binary raster operations of pens and brushes (the ones drawn differently from a plain copy).
inline constexpr int kRop2Black = 1;
inline constexpr int kRop2Not = 6;
inline constexpr int kRop2XorPen = 7;
inline constexpr int kRop2MaskPen = 9;
inline constexpr int kRop2Nop = 11;
inline constexpr int kRop2CopyPen = 13;
inline constexpr int kRop2MergePen = 15;
inline constexpr int kRop2White = 16;

// How a new clip region combines with the current one.
inline constexpr std::uint32_t kRegionAnd = 1;
inline constexpr std::uint32_t kRegionOr = 2;
inline constexpr std::uint32_t kRegionXor = 3;
inline constexpr std::uint32_t kRegionDiff = 4;
inline constexpr std::uint32_t kRegionCopy = 5;

// How ModifyWorldTransform combines its matrix with the current one.
inline constexpr std::uint32_t kWorldIdentity = 1;
inline constexpr std::uint32_t kWorldLeftMultiply = 2;
inline constexpr std::uint32_t kWorldRightMultiply = 3;
inline constexpr std::uint32_t kWorldSet = 4;

// The deepest stack of saved states kept; further saves are ignored.
inline constexpr std::size_t kMaxSavedStates = 1024;

// Image coordinates beyond this only come from broken files: shapes and clip
// rectangles reaching further are not drawn, so Qt's rasterizer never meets them.
inline constexpr double kCoordinateLimit = 1e9;

// True when every edge of `imageRect` is finite and within kCoordinateLimit.
bool WithinCoordinateLimit(const QRectF& imageRect);

// What SaveDC saves and RestoreDC brings back.
struct DcState {
  std::uint32_t mapMode = kMapText;
  QPointF windowOrg{0, 0};
  QSizeF windowExt{1, 1};
  QPointF viewportOrg{0, 0};
  QSizeF viewportExt{1, 1};
  QTransform world;
  LogPen pen;
  LogBrush brush;
  LogFont font;
  QColor textColor = Qt::black;
  QColor backgroundColor = Qt::white;
  int backgroundMode = kBackgroundOpaque;
  std::uint32_t textAlign = 0;
  double charExtra = 0;  // logical units added after every character
  QPointF currentPosition{0, 0};
  int polyFillMode = kFillAlternate;
  int rop2 = kRop2CopyPen;
  int stretchMode = 0;  // 4 (halftone) asks for smooth scaling of bitmaps
  bool arcClockwise = false;
  std::optional<QRegion> clip;  // image pixels; none for the whole picture
};

// The path between BeginPath and the record that uses it, in image pixels.
struct PathBracket {
  bool recording = false;    // between BeginPath and EndPath
  bool figureOpen = false;   // the last figure may be continued from the current position
  QPainterPath path;
};

class DeviceContext {
 public:
  // `deviceToImage` maps device units onto the image of `imageSize` pixels;
  // `deviceUnitsPerMm` gives the device resolution that the metric and English mapping
  // modes use. `objectCapacity` is the size of the object table; `budget` bounds the
  // work of the whole rendering and must outlive the context.
  DeviceContext(const QTransform& deviceToImage, QSizeF deviceUnitsPerMm, QSize imageSize, std::size_t objectCapacity,
                WorkBudget& budget);

  DcState& state() { return state_; }
  const DcState& state() const { return state_; }
  ObjectTable& objects() { return objects_; }
  PathBracket& pathBracket() { return path_; }
  WorkBudget& budget() { return budget_; }
  QSize imageSize() const { return imageSize_; }

  // Makes `object` the selected pen, brush or font (the others change nothing).
  void Select(const GdiObject& object);

  // Mapping. Extents with a zero component, scale factors with a zero denominator and
  // world transforms that are not finite or not invertible are ignored, as are window
  // and viewport extents outside the isotropic and anisotropic modes.
  void SetMapMode(std::uint32_t mode);
  void SetWindowOrg(QPointF origin) { state_.windowOrg = origin; }
  void SetViewportOrg(QPointF origin) { state_.viewportOrg = origin; }
  void SetWindowExt(QSizeF extent);
  void SetViewportExt(QSizeF extent);
  void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
  void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
  void SetWorldTransform(const QTransform& transform);
  void ModifyWorldTransform(const QTransform& transform, std::uint32_t mode);

  // Page (after the world transform) coordinates to device units.
  QTransform PageToDevice() const;
  // Logical coordinates to image pixels: world, page and device mappings together.
  QTransform LogicalToImage() const;
  const QTransform& DeviceToImage() const { return deviceToImage_; }

  // SaveDC and RestoreDC: `which` < 0 goes back that many saves, `which` > 0 to the
  // state of that save counted from the first; other values are ignored.
  void Save();
  void Restore(std::int32_t which);

  // Clipping. Rectangles are logical, regions are given in device units. Each change
  // charges the budget for the rectangles of the regions combined.
  void IntersectClipRect(const QRectF& logical);
  void ExcludeClipRect(const QRectF& logical);
  void OffsetClip(QPointF logicalOffset);
  // Combines the union of `deviceRects` with the clip by `mode`; an empty list with
  // kRegionCopy removes the clip.
  void CombineClipRegion(const std::vector<QRectF>& deviceRects, std::uint32_t mode);
  // Combines the path under construction with the clip by `mode` and discards the path.
  void SelectClipPath(std::uint32_t mode);
  void ResetClip() { state_.clip.reset(); }

  // The pixels of the picture inside the logical rectangle `logical`, as a region.
  QRegion RegionOfLogicalRect(const QRectF& logical);

 private:
  QRegion ImageRegionOf(const QPainterPath& imagePath);
  void Combine(const QRegion& region, std::uint32_t mode);

  QTransform deviceToImage_;
  QSizeF deviceUnitsPerMm_;
  QSize imageSize_;
  DcState state_;
  std::vector<DcState> saved_;
  ObjectTable objects_;
  PathBracket path_;
  WorkBudget& budget_;
};

}  // namespace pelorin::imaging::metafile
