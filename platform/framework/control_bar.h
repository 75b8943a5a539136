// CControlBar: a bar docked in the main frame (toolbar, status bar), known to the
// frame by its identifier so that the View menu can show and hide it and the
// frame can refresh it when the application is idle.
#pragma once

#include "framework/win_types.h"

#include <Qt>

class QWidget;
class CFrameWnd;

class CControlBar {
 public:
  virtual ~CControlBar() = default;

  // The bar's widget; null before the bar is created.
  virtual QWidget* GetBarWidget() const = 0;
  // Refreshes what the bar shows from the state of the commands as `target`
  // routes them.
  virtual void OnUpdateCmdUI(CFrameWnd* target) = 0;

  UINT GetDlgCtrlID() const { return m_nID; }

 protected:
  UINT m_nID = 0;
};

// The toolbar areas of the main frame that CBRS_ALIGN_* bits in `align` name.
Qt::ToolBarAreas ToolBarAreasFromAlign(UINT align);
