/*
 * Prepares an off-screen bitmap on construction and copies it to the target on destruction.
 */
#include "buffered_dc.h"

CBufferedDC::CBufferedDC(CDC* target) : m_pTarget(target) {
  m_pTarget->GetClipBox(&m_rcArea);
  CreateCompatibleDC(m_pTarget);
  // The bitmap is sized in device pixels, so the area is converted for that and then back to
  // logical units.
  m_pTarget->LPtoDP(&m_rcArea);
  m_bitmap.CreateCompatibleBitmap(m_pTarget, m_rcArea.Width(), m_rcArea.Height());
  m_pOldBitmap = SelectObject(&m_bitmap);
  SetMapMode(m_pTarget->GetMapMode());
  m_pTarget->DPtoLP(&m_rcArea);
  SetWindowOrg(m_rcArea.left, m_rcArea.top);
  FillSolidRect(m_rcArea, m_pTarget->GetBkColor());
}

CBufferedDC::~CBufferedDC() {
  m_pTarget->BitBlt(m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), this, m_rcArea.left,
                    m_rcArea.top, SRCCOPY);
  SelectObject(m_pOldBitmap);
  m_bitmap.DeleteObject();
  DeleteDC();
}
