/*
 * Translates the window calls of the Windows model into calls on the Qt widget that the object
 * wraps. The widget pointer is used without a check, so it must be valid for every call here. No
 * geometry or state is cached: queries read the widget each time.
 */
#include "framework/wnd.h"

#include "framework/frame_wnd.h"

#include <QWidget>

void CWnd::GetClientRect(CRect* rect) const { *rect = CRect(0, 0, m_pWidget->width(), m_pWidget->height()); }

void CWnd::GetWindowRect(CRect* rect) const {
  if (m_pWidget->isWindow()) {
    *rect = CRect(m_pWidget->frameGeometry());
    return;
  }
  // A child's own position is relative to its parent, so its corner is mapped to the screen.
  const QPoint topLeft = m_pWidget->mapToGlobal(QPoint(0, 0));
  *rect = CRect(QRect(topLeft, m_pWidget->size()));
}

bool CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if ((flags & SWP_NOMOVE) == 0) {
    m_pWidget->move(x, y);
  }
  if ((flags & SWP_NOSIZE) == 0) {
    // The window rectangle includes the frame that the window system adds around
    // a top-level widget; Qt sizes the widget inside it.
    const QSize frame = m_pWidget->isWindow() ? m_pWidget->frameGeometry().size() - m_pWidget->size() : QSize(0, 0);
    // With a frame 16 wide, cx = 300 gives a widget 284 wide; a size smaller than the frame
    // becomes 0 rather than negative.
    m_pWidget->resize(qMax(0, cx - frame.width()), qMax(0, cy - frame.height()));
  }
  if ((flags & SWP_NOZORDER) == 0 && insertAfter == nullptr) {
    m_pWidget->raise();
  }
  return true;
}

bool CWnd::IsIconic() const { return m_pWidget->isMinimized(); }

bool CWnd::IsZoomed() const { return m_pWidget->isMaximized(); }

bool CWnd::IsWindowVisible() const { return m_pWidget->isVisible(); }

void CWnd::ShowWindow(int showCommand) {
  switch (showCommand) {
    case SW_HIDE: m_pWidget->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_pWidget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: m_pWidget->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: m_pWidget->showNormal(); break;
    default: m_pWidget->show(); break;
  }
}

// Paints a visible widget before returning, whereas Invalidate only schedules a paint for the
// event loop.
void CWnd::UpdateWindow() { m_pWidget->repaint(); }

void CWnd::Invalidate() { m_pWidget->update(); }

void CWnd::SetWindowText(const QString& text) { m_pWidget->setWindowTitle(text); }

QString CWnd::GetWindowText() const { return m_pWidget->windowTitle(); }

CFrameWnd* CWnd::GetParentFrame() const {
  // Starts at the parent, so a frame gets the frame around it, not itself.
  for (QWidget* parent = m_pWidget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
      return frame;
    }
  }
  return nullptr;
}
