// CWnd: the window side of the framework's classes. Each frame, view and dialog
// is a Qt widget and a CWnd at once; CWnd answers the geometry and state queries
// of the Windows model over that widget:
//   - the client rectangle is the area the window's content uses, from (0, 0);
//   - the window rectangle is the whole window, frame included, in screen
//     coordinates;
//   - positions given to SetWindowPos are relative to the parent's client area.
#pragma once

#include "framework/cmd_target.h"
#include "framework/win_types.h"

#include <QString>

class QWidget;
class CFrameWnd;

// Show states.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;

class CWnd : public CCmdTarget {
 public:
  explicit CWnd(QWidget* widget) : m_pWidget(widget) {}

  QWidget* GetWidget() const { return m_pWidget; }

  virtual void GetClientRect(CRect* rect) const;
  void GetWindowRect(CRect* rect) const;
  // Moves and/or sizes the window (the window rectangle, frame included); flags
  // SWP_NOMOVE and SWP_NOSIZE keep position or size, SWP_NOZORDER the stacking
  // order. Always succeeds for a window that exists.
  bool SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);

  bool IsIconic() const;
  bool IsZoomed() const;
  bool IsWindowVisible() const;
  void ShowWindow(int showCommand);
  void UpdateWindow();
  void Invalidate();

  void SetWindowText(const QString& text);
  QString GetWindowText() const;

  // The frame window that holds this window (for a view, its child frame), or
  // null.
  virtual CFrameWnd* GetParentFrame() const;

 private:
  QWidget* m_pWidget;
};
