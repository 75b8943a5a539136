// CChildFrame: the frame of each document window, with a caption and a sunken
// edge around the view.
#pragma once

#include "framework/mdi_child_wnd.h"

class CChildFrame : public CMDIChildWnd {
 public:
  bool PreCreateWindow(CREATESTRUCT& cs) override;
};
