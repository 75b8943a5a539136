/*
 * Starts the viewer and routes its application-level commands. InitInstance works in a fixed
 * order: image codec, settings, document template, main frame, then the command line, which may
 * open a document and so needs everything before it.
 */
#include "zeltran_app.h"

#include "about_box.h"
#include "child_frame.h"
#include "main_frame.h"
#include "resource_ids.h"
#include "zeltran_doc.h"
#include "zeltran_view.h"

#include "framework/command_ids.h"
#include "framework/doc_template.h"
#include "framework/wnd.h"
#include "image/qt/metafile_codec.h"

namespace {

const MessageMapEntry<CZELTRANApp> kAppMessageMap[] = {
    {ID_APP_ABOUT, ID_APP_ABOUT, &CZELTRANApp::OnAppAbout, nullptr},
    {ID_FILE_NEW, ID_FILE_NEW, &CWinApp::OnFileNew, nullptr},
};

const QString kRegistryKey = QStringLiteral("Local AppWizard-Generated Applications");
constexpr int kRecentFiles = 4;

}  // namespace

CZELTRANApp::CZELTRANApp() = default;

bool CZELTRANApp::DispatchMessageMap(UINT id, CCmdUI* ui) {
  return DispatchThroughMap(this, kAppMessageMap, id, ui) || CWinApp::DispatchMessageMap(id, ui);
}

bool CZELTRANApp::InitInstance() {
  // Before any file opens, so that .wmf and .emf files and metafiles under other
  // names are read.
  pelorin::imaging::RegisterMetafileCodec();
  SetRegistryKey(kRegistryKey);
  LoadStdProfileSettings(kRecentFiles);

  m_pDocTemplate = new CMultiDocTemplate(IDR_PELORTYPE, RuntimeClassOf<CZELTRANDoc>(),
                                         RuntimeClassOf<CChildFrame>(), RuntimeClassOf<CZELTRANView>());
  // Registered before the command line runs, so a file named there has a template to open with.
  AddDocTemplate(m_pDocTemplate);

  auto* mainFrame = new CMainFrame;
  SetMainFrame(mainFrame);
  if (!mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    DestroyMainFrame();
    return false;
  }

  // Only an empty command line starts without a document window.
  CCommandLineInfo commandLine;
  // Tested before parsing, while the record still holds its default. With no arguments FileNew
  // becomes FileNothing, and the bare main frame appears.
  if (commandLine.m_nShellCommand == CCommandLineInfo::FileNew && GetCommandLine().isEmpty()) {
    commandLine.m_nShellCommand = CCommandLineInfo::FileNothing;
  }
  ParseCommandLine(commandLine);
  if (!ProcessShellCommand(commandLine)) {
    return false;
  }

  // The frame is shown only after the command succeeded, so a failed start returns without showing
  // it here.
  mainFrame->ShowWindow(m_nCmdShow);
  mainFrame->UpdateWindow();
  return true;
}

void CZELTRANApp::OnAppAbout() {
  CAboutBox about;
  // Returns when the box is closed, so the local object outlives its window.
  about.DoModal();
}
