// CDocument: the data of one open file or one new untitled document, shown by
// one or more views. The document template creates it and its first frame and
// view; it destroys itself (when m_bAutoDelete is set, the default) once its
// last view has gone.
//
// Its message map answers File Close, Save and Save As while one of its views
// is active. The default open reads the file through Serialize; the default
// save writes through Serialize into a temporary file that replaces the target
// only when complete, and never replaces a file with nothing.
#pragma once

#include "framework/archive.h"
#include "framework/cmd_target.h"

#include <QString>

#include <vector>

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const QString& GetTitle() const { return m_strTitle; }
  // Sets the title and shows it in the captions of the document's frames.
  virtual void SetTitle(const QString& title);
  const QString& GetPathName() const { return m_strPathName; }
  // Records the file's absolute path, takes its file name as the title and, with
  // addToRecentFiles, enters it in the application's recent-file list.
  virtual void SetPathName(const QString& path, bool addToRecentFiles = true);

  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  const std::vector<CView*>& GetViews() const { return m_views; }
  // Attach and detach a view (views call these themselves). Detaching the last
  // view of an auto-deleting document closes and deletes the document.
  void AddView(CView* view);
  void RemoveView(CView* view);

  // Calls OnUpdate(sender, hint, hintObject) of every view except `sender`.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  // Numbers the document's frames (when it has several) and refreshes their
  // captions and the main frame's.
  void UpdateFrameTitles();

  // Overridables of the document's life. OnNewDocument and OnOpenDocument return
  // true when the document is ready; the framework destroys it otherwise.
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const QString& path);
  // Writes the document to `path`; true on success. On failure the user has been
  // told and the file at `path` is unchanged.
  virtual bool OnSaveDocument(const QString& path);
  // Destroys the document's frames and, with m_bAutoDelete, the document itself:
  // the caller must not use the document afterwards.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual void Serialize(CArchive& archive);

  // Asks whether to save a modified document; false when the user cancels.
  virtual bool SaveModified();
  // Saves under `path`, or asks for a name first when `path` is empty; with
  // replace, the document takes the new name. True when saved.
  virtual bool DoSave(const QString& path, bool replace = true);
  virtual bool DoFileSave();
  // Asks the user for the name to save under, starting from `fileName`; true
  // with the chosen path in `fileName`. The default offers the template's filter
  // and "All Files (*.*)".
  virtual bool DoPromptFileName(QString& fileName);

  // Command handlers of the default message map.
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  bool m_bAutoDelete = true;

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;

 private:
  friend class CDocTemplate;

  QString m_strTitle;
  QString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  bool m_bModified = false;
  bool m_bClosing = false;
  std::vector<CView*> m_views;
};
