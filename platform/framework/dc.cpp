/*
 * Carries drawing calls in logical coordinates to a QPainter, either borrowed through
 * AttachPainter or owned for the bitmap of a memory context. The origins, clip, background colour
 * and brush origin are kept as members, and ApplyMapping writes them to the painter again when one
 * of them changes, so they survive a change of painter. A memory context goes through
 * CreateCompatibleDC, SelectObject and DeleteDC in that order. Bitmaps and brushes are held by
 * plain pointer and must outlive their selection.
 */
#include "framework/dc.h"

#include <QPaintDevice>

CDC::~CDC() { EndOwnPainter(); }

void CDC::AttachPainter(QPainter* painter, QPaintDevice* device, bool printing) {
  EndOwnPainter();
  m_bMemory = false;
  m_pPainter = painter;
  m_pDevice = device;
  m_bPrinting = printing;
  if (device != nullptr) {
    m_dpiX = device->logicalDpiX();
    m_dpiY = device->logicalDpiY();
  }
  m_deviceClip = DeviceBounds();
  ApplyMapping();
}

bool CDC::CreateCompatibleDC(CDC* dc) {
  if (m_pPainter != nullptr || m_bMemory) {
    return false;
  }
  m_bMemory = true;
  m_bPrinting = false;
  if (dc != nullptr) {
    m_dpiX = dc->m_dpiX;
    m_dpiY = dc->m_dpiY;
  }
  return true;
}

bool CDC::DeleteDC() {
  if (!m_bMemory) {
    return false;
  }
  EndOwnPainter();
  m_bMemory = false;
  m_pBitmap = nullptr;
  return true;
}

// Only a painter made by SelectObject is ended here; a borrowed one belongs to the caller, so it
// and its device pointer are left alone.
void CDC::EndOwnPainter() {
  if (m_ownPainter) {
    m_ownPainter->end();
    m_ownPainter.reset();
    m_pPainter = nullptr;
    m_pDevice = nullptr;
  }
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  if (!m_bMemory) {
    return nullptr;
  }
  CBitmap* previous = m_pBitmap;
  // The old painter has to finish first, since Qt allows one active painter per paint device and
  // the same bitmap may be selected again. With a null or empty bitmap nothing replaces it.
  EndOwnPainter();
  m_pBitmap = bitmap;
  if (bitmap != nullptr && !bitmap->IsEmpty()) {
    m_pDevice = &bitmap->GetQImage();
    m_ownPainter = std::make_unique<QPainter>(m_pDevice);
    m_pPainter = m_ownPainter.get();
    m_deviceClip = DeviceBounds();
    ApplyMapping();
  }
  return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* previous = m_pBrush;
  m_pBrush = brush;
  return previous;
}

int CDC::GetDeviceCaps(int index) const {
  switch (index) {
    case LOGPIXELSX: return m_dpiX;
    case LOGPIXELSY: return m_dpiY;
    case HORZRES: return m_pDevice != nullptr ? m_pDevice->width() : 0;
    case VERTRES: return m_pDevice != nullptr ? m_pDevice->height() : 0;
    default: return 0;
  }
}

int CDC::SetMapMode(int mode) { return mode == MM_TEXT ? MM_TEXT : 0; }

CPoint CDC::SetWindowOrg(int x, int y) {
  const CPoint previous = m_windowOrg;
  m_windowOrg = CPoint(x, y);
  ApplyMapping();
  return previous;
}

CPoint CDC::SetViewportOrg(int x, int y) {
  const CPoint previous = m_viewportOrg;
  m_viewportOrg = CPoint(x, y);
  ApplyMapping();
  return previous;
}

void CDC::LPtoDP(CPoint* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i].x += m_viewportOrg.x - m_windowOrg.x;
    points[i].y += m_viewportOrg.y - m_windowOrg.y;
  }
}

void CDC::LPtoDP(CRect* rect) const { rect->OffsetRect(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y); }

void CDC::DPtoLP(CPoint* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i].x -= m_viewportOrg.x - m_windowOrg.x;
    points[i].y -= m_viewportOrg.y - m_windowOrg.y;
  }
}

void CDC::DPtoLP(CRect* rect) const { rect->OffsetRect(m_windowOrg.x - m_viewportOrg.x, m_windowOrg.y - m_viewportOrg.y); }

QRect CDC::DeviceBounds() const {
  return m_pDevice != nullptr ? QRect(0, 0, m_pDevice->width(), m_pDevice->height()) : QRect();
}

// The clip is held in device coordinates and handed out in logical ones: with a viewport origin of
// -30 and a window origin of 0, a clip from 0 to 50 comes back as 30 to 80.
int CDC::GetClipBox(CRect* rect) const {
  if (m_pDevice == nullptr) {
    *rect = CRect();
    return 0;
  }
  *rect = CRect(m_deviceClip);
  DPtoLP(rect);
  return 1;
}

void CDC::SetDeviceClip(const QRect& deviceRect) {
  m_deviceClip = deviceRect.intersected(DeviceBounds());
  ApplyMapping();
}

COLORREF CDC::SetBkColor(COLORREF colour) {
  const COLORREF previous = m_bkColor;
  m_bkColor = colour;
  ApplyMapping();
  return previous;
}

CPoint CDC::SetBrushOrg(int x, int y) {
  const CPoint previous = m_brushOrg;
  m_brushOrg = CPoint(x, y);
  ApplyMapping();
  return previous;
}

void CDC::ApplyMapping() {
  if (m_pPainter == nullptr) {
    return;
  }
  // QPainter reads a clip rectangle through its current transform, but this clip is in device
  // coordinates, so the transform is cleared first and the translation set afterwards; the other
  // order would shift the clip.
  m_pPainter->resetTransform();
  m_pPainter->setClipRect(m_deviceClip);
  m_pPainter->setTransform(QTransform::fromTranslate(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y));
  // Hatch gaps take the background colour, as in an opaque Windows context.
  m_pPainter->setBackgroundMode(Qt::OpaqueMode);
  m_pPainter->setBackground(ToQColor(m_bkColor));
  // QPainter takes the brush origin in logical coordinates, hence the conversion: a device origin
  // of 0 with a viewport origin of -100 becomes logical 100, which the transform brings back to 0.
  CPoint origin = m_brushOrg;
  DPtoLP(&origin);
  m_pPainter->setBrushOrigin(origin.ToQPoint());
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  if (m_pPainter != nullptr) {
    m_pPainter->fillRect(rect.ToQRect(), ToQColor(colour));
  }
}

void CDC::FillRect(const CRect& rect, CBrush* brush) {
  CBrush* used = brush != nullptr ? brush : m_pBrush;
  if (m_pPainter != nullptr && used != nullptr && !used->IsEmpty()) {
    m_pPainter->fillRect(rect.ToQRect(), used->GetQBrush());
  }
}

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, UINT rop) {
  if (rop != SRCCOPY || m_pPainter == nullptr || source == nullptr || source->m_pBitmap == nullptr ||
      source->m_pBitmap->IsEmpty()) {
    return false;
  }
  // The source point is mapped by hand because the image is read in raw pixels; the destination
  // stays logical, as the painter's own transform moves it.
  CPoint from(xSource, ySource);
  source->LPtoDP(&from);
  const QPainter::CompositionMode mode = m_pPainter->compositionMode();
  // Source mode overwrites the target pixels, alpha included, instead of blending; the previous
  // mode is put back for later drawing.
  m_pPainter->setCompositionMode(QPainter::CompositionMode_Source);
  m_pPainter->drawImage(QRect(x, y, width, height), source->m_pBitmap->GetQImage(),
                        QRect(from.x, from.y, width, height));
  m_pPainter->setCompositionMode(mode);
  return true;
}

QPainter* CDC::GetPainter() { return m_pPainter; }
