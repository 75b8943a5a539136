// CMainFrame: the viewer's main window, with its toolbar and status bar. File
// Open is answered here while no document window is active.
#pragma once

#include "framework/mdi_frame_wnd.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"

class CMainFrame : public CMDIFrameWnd {
 public:
  CMainFrame();

  // Creates the toolbar and the status bar and docks the toolbar; -1 when
  // either bar cannot be made.
  int OnCreate() override;

  void OnFileOpen();
  void OnUpdateFileOpen(CCmdUI* ui);

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;
};
