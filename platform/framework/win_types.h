// Plain value types of the Windows programming model that the framework layer and
// the viewer share: command and resource numbers (UINT), colours (COLORREF) and
// integer points, sizes and rectangles in the Windows convention, where a
// rectangle's right and bottom edges lie just outside it (width = right - left).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

using UINT = unsigned int;

// A colour as 0x00BBGGRR: red in the lowest byte.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue) {
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
constexpr int GetGValue(COLORREF colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF colour) { return static_cast<int>((colour >> 16) & 0xFF); }

struct CPoint {
  int x = 0;
  int y = 0;

  constexpr CPoint() = default;
  constexpr CPoint(int px, int py) : x(px), y(py) {}
  explicit CPoint(const QPoint& point) : x(point.x()), y(point.y()) {}
  QPoint ToQPoint() const { return {x, y}; }
  friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
  int cx = 0;
  int cy = 0;

  constexpr CSize() = default;
  constexpr CSize(int width, int height) : cx(width), cy(height) {}
  explicit CSize(const QSize& size) : cx(size.width()), cy(size.height()) {}
  QSize ToQSize() const { return {cx, cy}; }
  friend constexpr bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr CRect() = default;
  constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  CRect(CPoint topLeft, CSize size)
      : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}
  explicit CRect(const QRect& rect)
      : left(rect.left()), top(rect.top()), right(rect.left() + rect.width()),
        bottom(rect.top() + rect.height()) {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  QRect ToQRect() const { return {left, top, Width(), Height()}; }
  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};
