/*
 * Runs an application from its command line to its exit code. AfxWinMain parses the arguments,
 * creates Qt's application object and then calls InitInstance and Run; m_nExitCode carries the
 * outcome between the steps until ExitInstance returns it. Documents are opened through the
 * registered templates, which the object owns along with the main frame. The object publishes
 * itself in g_app, which AfxGetApp and AfxGetMainWnd read. On the way out documents are closed
 * first, then the frame is deleted, then the templates go.
 */
#include "framework/win_app.h"

#include "framework/command_ids.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/mdi_child_wnd.h"
#include "framework/mdi_frame_wnd.h"
#include "framework/string_table.h"
#include "framework/version_info.h"
#include "framework/view.h"
#include "framework/wait_cursor.h"
#include "framework/wnd.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

namespace {

CWinApp* g_app = nullptr;

const MessageMapEntry<CWinApp> kAppMessageMap[] = {
    {ID_APP_EXIT, ID_APP_EXIT, &CWinApp::OnAppExit, nullptr},
    {ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile, nullptr},
};

void WriteTo(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

QString ProgramName() {
  // applicationFilePath needs Qt's application object, which does not exist yet while AfxWinMain
  // answers help, version or a usage error; the fixed name is used then.
  const QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
  return path.isEmpty() ? QStringLiteral("PelorinDemo") : QFileInfo(path).fileName();
}

}  // namespace

CWinApp* AfxGetApp() { return g_app; }

CMDIFrameWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->GetMainFrame() : nullptr; }

CWinApp::CWinApp(const QString& appName)
    : m_consoleWriter([](const QString& text) { WriteTo(stdout, text); }),
      m_errorWriter([](const QString& text) { WriteTo(stderr, text); }),
      m_pszAppName(appName) {
  // The latest object constructed becomes the one AfxGetApp returns; the destructor clears the
  // pointer only if it still refers to this object.
  g_app = this;
  if (m_pszAppName.isEmpty()) {
    m_pszAppName = LoadResourceString(AFX_IDS_APP_TITLE);
  }
  if (m_pszAppName.isEmpty()) {
    m_pszAppName = ProgramName();
  }
  m_pszProfileName = m_pszAppName;
}

CWinApp::~CWinApp() {
  CloseAllDocuments(true);
  DestroyMainFrame();
  m_templates.clear();
  // Ends every wait cursor still open, so an unbalanced BeginWaitCursor does not leave the count
  // above zero once the application is gone.
  while (WaitCursorDepth() > 0) {
    EndWaitCursor();
  }
  if (g_app == this) {
    g_app = nullptr;
  }
}

bool CWinApp::InitInstance() { return true; }

int CWinApp::ExitInstance() {
  if (m_pRecentFileList) {
    m_pRecentFileList->WriteList();
  }
  return m_nExitCode;
}

int CWinApp::Run() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QMetaObject::Connection idle;
  if (dispatcher != nullptr) {
    // aboutToBlock fires just before the event loop waits for events, so the control bars are
    // refreshed once pending events are handled. The connection captures this and is cut before
    // ExitInstance.
    idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { OnIdle(0); });
  }
  QApplication::exec();
  QObject::disconnect(idle);
  return ExitInstance();
}

bool CWinApp::OnIdle(long) {
  if (m_pMainWnd != nullptr) {
    m_pMainWnd->OnIdleUpdateCmdUI();
  }
  return false;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) { info.ParseArguments(m_arguments); }

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // A message map that answers ID_FILE_NEW takes precedence; OnFileNew is the fallback when
      // nothing handles the command.
      if (!OnCmdMsg(ID_FILE_NEW, nullptr)) {
        OnFileNew();
      }
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      m_nCmdShow = 0;  // SW_HIDE: the main frame stays hidden while it prints
      // Starts from failure, so a file that does not open or a missing main frame ends with code
      // 1. Only m_bPrinted, read after the command returns, turns it into 0. The result is false
      // even after a successful print, because start-up must end there.
      m_nExitCode = 1;
      if (OpenDocumentFile(info.m_strFileName) == nullptr || m_pMainWnd == nullptr) {
        return false;
      }
      m_pCmdInfo = &info;
      m_pMainWnd->SendCommand(ID_FILE_PRINT_DIRECT);
      m_pCmdInfo = nullptr;
      m_nExitCode = info.m_bPrinted ? 0 : 1;
      return false;
    }
    case CCommandLineInfo::AppHelp:
      m_consoleWriter(CCommandLineInfo::UsageText(ProgramName()));
      m_nExitCode = 0;
      return false;
    case CCommandLineInfo::AppVersion: {
      const VersionInfo version = LoadVersionInfo();
      m_consoleWriter(QStringLiteral("%1 %2\n%3\n").arg(version.productName, version.DottedFileVersion(),
                                                         version.legalCopyright));
      m_nExitCode = 0;
      return false;
    }
    case CCommandLineInfo::BadUsage:
      m_errorWriter(QStringLiteral("%1: %2\n\n%3").arg(ProgramName(), info.m_strError,
                                                         CCommandLineInfo::UsageText(ProgramName())));
      m_nExitCode = 2;
      return false;
    default: return true;
  }
}

void CWinApp::SetRegistryKey(const QString& company) {
  m_pszRegistryKey = company;
  m_pszProfileName = m_pszAppName;
}

std::unique_ptr<QSettings> CWinApp::OpenProfile() const {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, m_pszRegistryKey,
                                     m_pszProfileName);
}

void CWinApp::LoadStdProfileSettings(int maxRecentFiles) {
  // Drops the previous list first; with zero or fewer entries none is created, and the methods
  // that use the list check for null.
  m_pRecentFileList.reset();
  if (maxRecentFiles > 0) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(maxRecentFiles, [this] { return OpenProfile(); });
    m_pRecentFileList->ReadList();
  }
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) { m_templates.emplace_back(docTemplate); }

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
  if (m_templates.empty()) {
    return nullptr;
  }
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Every template is asked for an already open document before the first one is told to open the
  // file. A document without views is returned with no window activated.
  for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates) {
    CDocument* open = nullptr;
    if (docTemplate->MatchDocType(absolute, open) == CDocTemplate::yesAlreadyOpen) {
      if (!open->GetViews().empty()) {
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(open->GetViews().front()->GetParentFrame())) {
          frame->ActivateFrame();
        }
      }
      return open;
    }
  }
  return m_templates.front()->OpenDocumentFile(absolute);
}

void CWinApp::AddToRecentFileList(const QString& path) {
  if (m_pRecentFileList) {
    m_pRecentFileList->Add(path);
  }
}

bool CWinApp::SaveAllModified() {
  for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates) {
    if (!docTemplate->SaveAllModified()) {
      return false;
    }
  }
  return true;
}

void CWinApp::CloseAllDocuments(bool) {
  for (const std::unique_ptr<CDocTemplate>& docTemplate : m_templates) {
    docTemplate->CloseAllDocuments();
  }
}

void CWinApp::BeginWaitCursor() { ::BeginWaitCursor(); }

void CWinApp::EndWaitCursor() { ::EndWaitCursor(); }

void CWinApp::SetMainFrame(CMDIFrameWnd* frame) { m_pMainWnd = frame; }

void CWinApp::DestroyMainFrame() {
  delete m_pMainWnd;
  // Cleared so that a second call, such as the destructor's after AfxWinMain, deletes nothing.
  m_pMainWnd = nullptr;
}

bool CWinApp::DispatchMessageMap(UINT id, CCmdUI* ui) {
  return DispatchThroughMap(this, kAppMessageMap, id, ui) || CCmdTarget::DispatchMessageMap(id, ui);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) {
    m_templates.front()->OpenDocumentFile(QString());
  }
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr) {
    m_pMainWnd->close();
  }
}

void CWinApp::OnOpenRecentFile() {
  if (!m_pRecentFileList) {
    return;
  }
  // The offset from the first entry's command number is the list index: ID_FILE_MRU_FILE1 + 2
  // gives index 2, the third entry.
  const int index = static_cast<int>(GetCurrentCommand() - ID_FILE_MRU_FILE1);
  const QString path = m_pRecentFileList->GetPath(index);
  if (path.isEmpty()) {
    return;
  }
  if (OpenDocumentFile(path) == nullptr) {
    m_pRecentFileList->Remove(index);
  }
}

int AfxWinMain(CWinApp& app, int argc, char* argv[]) {
  // Copied before QApplication is built, because Qt removes the options it recognises from argc
  // and argv.
  QStringList arguments;
  for (int index = 1; index < argc; ++index) {
    arguments << QString::fromLocal8Bit(argv[index]);
  }
  app.SetCommandLine(arguments);
  // Parsed into a throwaway object so that help, version and usage errors are answered before
  // QApplication, which needs a display, exists.
  CCommandLineInfo probe;
  app.ParseCommandLine(probe);
  if (probe.m_nShellCommand == CCommandLineInfo::AppHelp || probe.m_nShellCommand == CCommandLineInfo::AppVersion ||
      probe.m_nShellCommand == CCommandLineInfo::BadUsage) {
    app.ProcessShellCommand(probe);
    return app.ExitInstance();
  }
  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(app.m_pszAppName);
  // A start-up that fails says so in the exit code, unless the command line
  // asked for something that ends the program once done (print, help).
  app.m_nExitCode = 1;
  int exitCode = 0;
  if (!app.InitInstance()) {
    exitCode = app.ExitInstance();
  } else {
    // Clears the provisional failure code; from here on, whatever sets m_nExitCode decides the
    // result.
    app.m_nExitCode = 0;
    exitCode = app.Run();
  }
  // Windows and documents go while Qt's application object still exists.
  app.CloseAllDocuments(true);
  app.DestroyMainFrame();
  return exitCode;
}
