/*
 * Finds the active document through the active view, and sends both commands and state queries
 * along the OnCmdMsg route.
 */
#include "framework/frame_wnd.h"

#include "framework/view.h"

bool CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return true; }

CDocument* CFrameWnd::GetActiveDocument() const {
  CView* view = GetActiveView();
  return view != nullptr ? view->GetDocument() : nullptr;
}

bool CFrameWnd::UpdateCommand(CCmdUI* ui) {
  if (!OnCmdMsg(ui->m_nID, ui)) {
    // No target answered, so the command is shown as unavailable.
    ui->Enable(false);
    return false;
  }
  return true;
}

bool CFrameWnd::IsCommandEnabled(UINT id) {
  CCmdUI ui(id);
  UpdateCommand(&ui);
  return ui.m_bEnabled;
}

bool CFrameWnd::SendCommand(UINT id) { return OnCmdMsg(id, nullptr); }
