// CAboutBox: the About box, dialog 100. Its notice line shows the version block.
#pragma once

#include "framework/dialog.h"

class CAboutBox : public CDialog {
 public:
  CAboutBox();

  bool OnInitDialog() override;
};
