// CWinApp: the application. One object per run (AfxGetApp returns it), made
// before the event loop starts and destroyed after it ends.
//
// Start-up: AfxWinMain(app, argc, argv) answers --help and --version (and an
// invalid command line) without opening a window; otherwise it creates Qt's
// application object, calls InitInstance, runs the event loop and returns
// ExitInstance's exit code. InitInstance builds the main frame and calls
// ParseCommandLine and ProcessShellCommand.
//
// Profile: SetRegistryKey(company) keeps the settings with QSettings under that
// organisation and the profile name (the application's name);
// LoadStdProfileSettings(n) reads the recent-file list of n entries.
//
// Its message map answers Exit and the recent-file entries; an application adds
// File New (OnFileNew) and its own commands in its map.
#pragma once

#include "framework/cmd_target.h"
#include "framework/command_line_info.h"
#include "framework/recent_file_list.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QSettings;
class CDocTemplate;
class CDocument;
class CMDIFrameWnd;

class CWinApp : public CCmdTarget {
 public:
  // Without a name the application takes string AFX_IDS_APP_TITLE, or else the
  // program's file name.
  explicit CWinApp(const QString& appName = QString());
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Start-up and shutdown. InitInstance returns false to end the program.
  virtual bool InitInstance();
  virtual int ExitInstance();
  // Runs the event loop until the main frame closes; returns ExitInstance().
  int Run();
  // Idle-time work: refreshes the main frame's control bars. Returns false: no
  // more idle work is wanted until the next event.
  virtual bool OnIdle(long count);

  // The arguments after the program's name; AfxWinMain sets them from argv.
  void SetCommandLine(const QStringList& arguments) { m_arguments = arguments; }
  const QStringList& GetCommandLine() const { return m_arguments; }
  void ParseCommandLine(CCommandLineInfo& info);
  // Carries out the command line; false when start-up must end (the command
  // failed, or it was a print, help or version request that is now done).
  bool ProcessShellCommand(CCommandLineInfo& info);

  void SetRegistryKey(const QString& company);
  void LoadStdProfileSettings(int maxRecentFiles = 4);
  // The application's settings, under the registry key and the profile name.
  std::unique_ptr<QSettings> OpenProfile() const;

  // Takes ownership of the template.
  void AddDocTemplate(CDocTemplate* docTemplate);
  const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const { return m_templates; }

  // Opens the file, or activates the window of the document that already holds
  // it. Returns the document, or null when it cannot be opened (after the
  // messages of the framework and the document).
  virtual CDocument* OpenDocumentFile(const QString& path);
  virtual void AddToRecentFileList(const QString& path);

  bool SaveAllModified();
  void CloseAllDocuments(bool endSession);

  void BeginWaitCursor();
  void EndWaitCursor();

  // The main frame; the application owns it once set.
  void SetMainFrame(CMDIFrameWnd* frame);
  CMDIFrameWnd* GetMainFrame() const { return m_pMainWnd; }
  // Deletes the main frame (with its windows); documents should be closed first.
  void DestroyMainFrame();

  // Where --help and --version write (the standard output by default), and
  // where an invalid command line is reported (the standard error).
  std::function<void(const QString&)> m_consoleWriter;
  std::function<void(const QString&)> m_errorWriter;

  // Handlers of the default message map, and OnFileNew for applications to map.
  void OnFileNew();
  void OnAppExit();
  void OnOpenRecentFile();

  QString m_pszAppName;
  QString m_pszRegistryKey;
  QString m_pszProfileName;
  int m_nCmdShow = 1;       // SW_SHOWNORMAL: how the main frame is first shown
  int m_nExitCode = 0;      // returned by ExitInstance
  CCommandLineInfo* m_pCmdInfo = nullptr;  // set while a command-line print runs
  std::unique_ptr<CRecentFileList> m_pRecentFileList;

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;

 private:
  CMDIFrameWnd* m_pMainWnd = nullptr;
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
  QStringList m_arguments;
};

// The application object of this run, or null outside one.
CWinApp* AfxGetApp();
// Its main frame, or null.
CMDIFrameWnd* AfxGetMainWnd();

// Runs `app` with the program's arguments; returns the process exit code.
int AfxWinMain(CWinApp& app, int argc, char* argv[]);
