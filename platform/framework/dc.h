// CDC: a device context, the one drawing surface of views, whether they paint a
// window, an off-screen bitmap or a printer page, so that the same drawing code
// serves screen and printer.
//
// Coordinates. Drawing calls take logical coordinates. Only the MM_TEXT mapping
// is supported: one logical unit is one device pixel and
//   device = logical - window origin + viewport origin.
// The scroll view moves the viewport origin by the scroll position.
//
// A context draws through a QPainter: either one it is given (a window's paint
// event, a printer job) or its own, on the bitmap selected into a memory context
// (CreateCompatibleDC, then SelectObject of a CBitmap).
#pragma once

#include "framework/gdi_objects.h"
#include "framework/win_types.h"

#include <QPainter>

#include <memory>

inline constexpr int MM_TEXT = 1;

// GetDeviceCaps indexes.
inline constexpr int HORZRES = 8;      // width of the drawable area in device pixels
inline constexpr int VERTRES = 10;     // height of the drawable area in device pixels
inline constexpr int LOGPIXELSX = 88;  // device pixels per inch horizontally
inline constexpr int LOGPIXELSY = 90;  // device pixels per inch vertically

// Raster operation of BitBlt.
inline constexpr UINT SRCCOPY = 0x00CC0020;

class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Draw through `painter`, which is active on `device` and stays the caller's;
  // `printing` marks a printer page. The clip box starts as the whole device.
  void AttachPainter(QPainter* painter, QPaintDevice* device, bool printing);

  // Make this an empty memory context like `dc` (same resolution, not printing);
  // it can draw once a bitmap is selected. False when this context is in use.
  bool CreateCompatibleDC(CDC* dc);
  // Release a memory context (ends drawing on its bitmap). False when there is none.
  bool DeleteDC();

  // Select a bitmap into a memory context (drawing then goes to it) or a brush
  // (used by FillRect with no brush of its own); each returns the object selected
  // before, possibly null. Selecting a bitmap into a context that is not a memory
  // context returns null and changes nothing.
  CBitmap* SelectObject(CBitmap* bitmap);
  CBrush* SelectObject(CBrush* brush);

  bool IsPrinting() const { return m_bPrinting; }
  int GetDeviceCaps(int index) const;

  int GetMapMode() const { return MM_TEXT; }
  // Only MM_TEXT is accepted; returns the previous mode, or 0 for another mode.
  int SetMapMode(int mode);
  CPoint GetWindowOrg() const { return m_windowOrg; }
  CPoint SetWindowOrg(int x, int y);
  CPoint GetViewportOrg() const { return m_viewportOrg; }
  CPoint SetViewportOrg(int x, int y);

  void LPtoDP(CPoint* points, int count = 1) const;
  void LPtoDP(CRect* rect) const;
  void DPtoLP(CPoint* points, int count = 1) const;
  void DPtoLP(CRect* rect) const;

  // The smallest rectangle around the area that may be drawn, in logical
  // coordinates; returns 1 (a simple region), or 0 when there is no device.
  int GetClipBox(CRect* rect) const;
  // Restrict drawing to `deviceRect` (device coordinates); the view sets the
  // area to repaint this way.
  void SetDeviceClip(const QRect& deviceRect);

  COLORREF GetBkColor() const { return m_bkColor; }
  COLORREF SetBkColor(COLORREF colour);

  // The brush origin in device coordinates; returns the previous one.
  CPoint SetBrushOrg(int x, int y);
  CPoint GetBrushOrg() const { return m_brushOrg; }

  void FillSolidRect(const CRect& rect, COLORREF colour);
  // Fill with `brush`, or with the selected brush when `brush` is null.
  void FillRect(const CRect& rect, CBrush* brush);

  // Copy width x height pixels from `source` at logical (xSource, ySource) to
  // logical (x, y) here. Only SRCCOPY is supported; false for another operation or
  // a source without a bitmap.
  bool BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, UINT rop);

  // The painter, set up for logical coordinates, for code that draws with Qt
  // directly (the imaging layer); null when the context has no surface.
  QPainter* GetPainter();
  QPaintDevice* GetDevice() const { return m_pDevice; }

 private:
  void ApplyMapping();
  QRect DeviceBounds() const;
  void EndOwnPainter();

  QPainter* m_pPainter = nullptr;
  std::unique_ptr<QPainter> m_ownPainter;  // set while a memory context draws on its bitmap
  QPaintDevice* m_pDevice = nullptr;
  bool m_bMemory = false;
  bool m_bPrinting = false;
  int m_dpiX = 96;
  int m_dpiY = 96;
  CBitmap* m_pBitmap = nullptr;
  CBrush* m_pBrush = nullptr;
  CPoint m_windowOrg;
  CPoint m_viewportOrg;
  CPoint m_brushOrg;
  QRect m_deviceClip;
  COLORREF m_bkColor = RGB(255, 255, 255);
};
