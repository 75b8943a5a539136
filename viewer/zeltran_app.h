// CZELTRANApp: the viewer's application object. InitInstance registers the metafile
// player with the imaging layer, keeps the settings under the company key, reads the
// recent-file list, registers the document template, creates the main frame and
// carries out the command line.
#pragma once

#include "framework/win_app.h"

class CMultiDocTemplate;

class CZELTRANApp : public CWinApp {
 public:
  CZELTRANApp();

  bool InitInstance() override;

  // Shows the About box modally.
  void OnAppAbout();

  // The document template that InitInstance registers; the application owns it.
  CMultiDocTemplate* m_pDocTemplate = nullptr;

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;
};
