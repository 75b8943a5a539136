/*
 * Shows content of a fixed size through a viewport, with the two scroll bars as the only record of
 * the position. SetScrollSizes and each resize recompute the bars in UpdateBars, and painting
 * reads the position back in OnPrepareDC.
 */
#include "framework/scroll_view.h"

#include <QScrollBar>

CScrollView::CScrollView() {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CScrollView::SetScrollSizes(int, CSize total, const CSize& page, const CSize& line) {
  m_totalSize = CSize(qMax(0, total.cx), qMax(0, total.cy));
  m_pageSize = page == sizeDefault ? CSize(m_totalSize.cx / 10, m_totalSize.cy / 10) : page;
  // Needs the page size set just above: a total of 2000 by 1000 with both defaults gives pages of
  // 200 by 100 and lines of 20 by 10.
  m_lineSize = line == sizeDefault ? CSize(m_pageSize.cx / 10, m_pageSize.cy / 10) : line;
  UpdateBars();
}

CPoint CScrollView::GetScrollPosition() const {
  return CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CScrollView::ScrollToPosition(CPoint position) {
  horizontalScrollBar()->setValue(position.x);
  verticalScrollBar()->setValue(position.y);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (!dc->IsPrinting()) {
    const CPoint position = GetScrollPosition();
    dc->SetViewportOrg(-position.x, -position.y);
  }
  CView::OnPrepareDC(dc, info);
}

void CScrollView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  UpdateBars();
}

void CScrollView::scrollContentsBy(int dx, int dy) {
  // Move what is already drawn; only the uncovered strip is painted again.
  viewport()->scroll(dx, dy);
}

void CScrollView::UpdateBars() {
  const QSize area = viewport()->size();
  QScrollBar* horizontal = horizontalScrollBar();
  QScrollBar* vertical = verticalScrollBar();
  // Content 800 wide in a viewport of 300 gives 0 to 500, so the last position shows the right
  // edge; content that fits gives 0 to 0.
  horizontal->setRange(0, qMax(0, m_totalSize.cx - area.width()));
  vertical->setRange(0, qMax(0, m_totalSize.cy - area.height()));
  // A tenth of a small size rounds down to 0, so each step is raised to at least 1.
  horizontal->setPageStep(qMax(1, m_pageSize.cx));
  vertical->setPageStep(qMax(1, m_pageSize.cy));
  horizontal->setSingleStep(qMax(1, m_lineSize.cx));
  vertical->setSingleStep(qMax(1, m_lineSize.cy));
}
