// Drawing objects that a device context selects: brushes and bitmaps.
#pragma once

#include "framework/win_types.h"

#include <QBrush>
#include <QImage>

class CDC;

// Hatch styles of CBrush::CreateHatchBrush; each pattern repeats every 8 pixels.
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

class CBrush {
 public:
  CBrush() = default;

  // Create a brush that paints `colour` in a hatch pattern (HS_*) or solidly.
  // They return false, leaving the brush empty, for an unknown style or when the
  // brush already holds one.
  bool CreateHatchBrush(int style, COLORREF colour);
  bool CreateSolidBrush(COLORREF colour);

  // Lets the brush take a new origin at its next selection; always succeeds.
  bool UnrealizeObject() { return !IsEmpty(); }

  bool DeleteObject();
  bool IsEmpty() const { return m_brush.style() == Qt::NoBrush; }
  const QBrush& GetQBrush() const { return m_brush; }

 private:
  QBrush m_brush{Qt::NoBrush};
};

class CBitmap {
 public:
  CBitmap() = default;

  // An uninitialised bitmap of width x height pixels that the device context
  // `dc` can draw into and copy from. False for an empty or too large size.
  bool CreateCompatibleBitmap(CDC* dc, int width, int height);

  bool DeleteObject();
  bool IsEmpty() const { return m_image.isNull(); }
  QImage& GetQImage() { return m_image; }
  const QImage& GetQImage() const { return m_image; }

 private:
  QImage m_image;
};

// The Qt colour of a COLORREF.
QColor ToQColor(COLORREF colour);
