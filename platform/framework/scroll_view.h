// CScrollView: a view whose content has a fixed total size and scrolls when the
// window is smaller. Scroll sizes are in logical units of MM_TEXT (device
// pixels). On screen, OnPrepareDC shifts the viewport origin by the scroll
// position, so OnDraw always draws in content coordinates; when printing it
// leaves the origin at the printable area's top-left corner.
#pragma once

#include "framework/view.h"

class CScrollView : public CView {
 public:
  // Page and line steps of sizeDefault become a tenth of the total and a tenth
  // of the page.
  static constexpr CSize sizeDefault{0, 0};

  CScrollView();

  // Sets the mapping mode (only MM_TEXT), the total size of the content and the
  // page and line steps, and updates the scroll bars.
  void SetScrollSizes(int mapMode, CSize total, const CSize& page = sizeDefault, const CSize& line = sizeDefault);

  CSize GetTotalSize() const { return m_totalSize; }
  CSize GetPageSize() const { return m_pageSize; }
  CSize GetLineSize() const { return m_lineSize; }
  // The logical point shown at the viewport's top-left corner.
  CPoint GetScrollPosition() const;
  void ScrollToPosition(CPoint position);

  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void UpdateBars();

  CSize m_totalSize;
  CSize m_pageSize;
  CSize m_lineSize;
};
