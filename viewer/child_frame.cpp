/*
 * Adds the window styles before the base class handles creation.
 */
#include "child_frame.h"

#include "framework/command_ids.h"

bool CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CAPTION;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return CMDIChildWnd::PreCreateWindow(cs);
}
