// CBufferedDC: an off-screen surface for one repaint. Made over a target context, it
// covers the target's clip box with a bitmap of its own, in the target's logical
// coordinates and filled with the target's background colour; drawing goes to the
// bitmap, and when the surface is released the bitmap is copied to the target in one
// piece, so the window never shows a half-drawn picture.
#pragma once

#include "framework/dc.h"

class CBufferedDC : public CDC {
 public:
  // Sets the surface up over `target`'s clip box. When the clip box is empty or no
  // bitmap can be had, drawing on the surface does nothing and nothing is copied.
  explicit CBufferedDC(CDC* target);
  // Copies the surface to the target (SRCCOPY) and releases the bitmap.
  ~CBufferedDC() override;
  CBufferedDC(const CBufferedDC&) = delete;
  CBufferedDC& operator=(const CBufferedDC&) = delete;

  // The area the surface covers, in the target's logical coordinates.
  const CRect& GetArea() const { return m_rcArea; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pTarget;
  CRect m_rcArea;
};
