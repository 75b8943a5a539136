/*
 * Implements brushes and bitmaps on top of QBrush and QImage. A brush must be emptied with
 * DeleteObject before it can be created again, whereas creating a bitmap replaces the image it
 * held.
 */
#include "framework/gdi_objects.h"

QColor ToQColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

bool CBrush::CreateHatchBrush(int style, COLORREF colour) {
  // Indexed by the HS_* value, so the order must follow those constants: HS_CROSS, 4, picks
  // Qt::CrossPattern.
  static constexpr Qt::BrushStyle kPatterns[] = {Qt::HorPattern,   Qt::VerPattern,  Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  if (!IsEmpty() || style < HS_HORIZONTAL || style > HS_DIAGCROSS) {
    return false;
  }
  m_brush = QBrush(ToQColor(colour), kPatterns[style]);
  return true;
}

bool CBrush::CreateSolidBrush(COLORREF colour) {
  if (!IsEmpty()) {
    return false;
  }
  m_brush = QBrush(ToQColor(colour), Qt::SolidPattern);
  return true;
}

bool CBrush::DeleteObject() {
  const bool held = !IsEmpty();
  m_brush = QBrush(Qt::NoBrush);
  return held;
}

bool CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  // Windows caps a compatible bitmap well below this; beyond it QImage would fail anyway.
  constexpr qint64 kMaxPixels = qint64{1} << 28;
  // Multiplied in 64 bits, as 65536 x 65536 would overflow an int; 16384 x 16384 is exactly the
  // limit and passes.
  if (width <= 0 || height <= 0 || qint64{width} * height > kMaxPixels) {
    return false;
  }
  m_image = QImage(width, height, QImage::Format_RGB32);
  return !m_image.isNull();
}

bool CBitmap::DeleteObject() {
  const bool held = !IsEmpty();
  m_image = QImage();
  return held;
}
