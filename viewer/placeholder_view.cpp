/*
 * Loads the document's file as a QImage on update and paints it at the origin, with scroll sizes
 * matching the picture.
 */
#include "placeholder_view.h"

#include "framework/command_ids.h"
#include "framework/document.h"

namespace {

// Both print commands share one handler.
const MessageMapEntry<CPlaceholderView> kViewMessageMap[] = {
    {ID_FILE_PRINT, ID_FILE_PRINT, &CView::OnFilePrint, nullptr},
    {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_DIRECT, &CView::OnFilePrint, nullptr},
};

}  // namespace

CPlaceholderView::CPlaceholderView() { SetScrollSizes(MM_TEXT, CSize()); }

bool CPlaceholderView::DispatchMessageMap(UINT id, CCmdUI* ui) {
  return DispatchThroughMap(this, kViewMessageMap, id, ui) || CScrollView::DispatchMessageMap(id, ui);
}

void CPlaceholderView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  const CDocument* document = GetDocument();
  // A loaded picture is kept through later updates; while none has loaded, each update with a path
  // tries again.
  if (m_picture.isNull() && document != nullptr && !document->GetPathName().isEmpty()) {
    m_picture = QImage(document->GetPathName());
    SetScrollSizes(MM_TEXT, CSize(m_picture.size()));
  }
  CScrollView::OnUpdate(sender, hint, hintObject);
}

void CPlaceholderView::OnDraw(CDC* dc) {
  CRect area;
  dc->GetClipBox(&area);
  // The background is filled on screen only, so a printed page gets just the picture.
  if (!dc->IsPrinting()) {
    dc->FillSolidRect(area, dc->GetBkColor());
  }
  if (!m_picture.isNull() && dc->GetPainter() != nullptr) {
    dc->GetPainter()->drawImage(QPoint(0, 0), m_picture);
  }
}
