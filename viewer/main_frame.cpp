/*
 * Builds the main window's bars and answers File Open at frame level. OnCreate makes the toolbar,
 * then the status bar, and sets up docking once both exist; any failure on the way returns -1.
 */
#include "main_frame.h"

#include "file_open.h"
#include "resource_ids.h"

#include <iterator>

namespace {

const MessageMapEntry<CMainFrame> kMainFrameMessageMap[] = {
    {ID_FILE_OPEN, ID_FILE_OPEN, &CMainFrame::OnFileOpen, &CMainFrame::OnUpdateFileOpen},
};

// SetIndicators takes its count from this array, so a pane added here needs no other change.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

constexpr UINT kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
static_assert(kToolBarStyle == 0x50402834);

}  // namespace

CMainFrame::CMainFrame() = default;

bool CMainFrame::DispatchMessageMap(UINT id, CCmdUI* ui) {
  // The base class is asked only about commands this map does not handle.
  return DispatchThroughMap(this, kMainFrameMessageMap, id, ui) || CMDIFrameWnd::DispatchMessageMap(id, ui);
}

int CMainFrame::OnCreate() {
  if (CMDIFrameWnd::OnCreate() == -1) {
    return -1;
  }
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
    return -1;
  }
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
    return -1;
  }
  // The bar and the frame must both allow docking before the bar is docked.
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  RecalcLayout();
  return 0;
}

void CMainFrame::OnFileOpen() { PromptAndOpenImageFile(); }

void CMainFrame::OnUpdateFileOpen(CCmdUI* ui) { ui->Enable(true); }
