// CDocTemplate and CMultiDocTemplate: the factory of one kind of document. A
// template is made from a resource number and the run-time classes of the
// document, its frame and its view. Its string (the string-table entry of that
// number) holds seven fields separated by newlines: window title, document name,
// new-file name, filter name, filter extension, registry type and type name.
// The resource number also names the menu shown while one of its frames is
// active, and the icon of its frames.
//
// The multi-document template opens any number of documents, each in its own
// frame; an untitled document is named from the document name and a running
// number, starting at 1 ("Untitled" when the name is empty).
#pragma once

#include "framework/cmd_target.h"

#include <QString>

#include <vector>

class CDocument;
class CFrameWnd;
class CMDIChildWnd;
class CView;

class CDocTemplate : public CCmdTarget {
 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

  CDocTemplate(UINT idResource, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  ~CDocTemplate() override;
  CDocTemplate(const CDocTemplate&) = delete;
  CDocTemplate& operator=(const CDocTemplate&) = delete;

  UINT GetResourceId() const { return m_nIDResource; }
  // Field `index` of the template's string; false when the field is empty.
  bool GetDocString(QString& text, DocStringIndex index) const;

  // Opens `path` in a new document, or with an empty path creates a new untitled
  // one, in a new frame; with makeVisible the frame is shown and activated.
  // Returns the document, or null (after the framework's or the document's
  // message) when it cannot be created or opened.
  virtual CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true) = 0;

  // yesAlreadyOpen with the document in `match` when a document of this template
  // holds `path` (the same file, however the path is written); otherwise
  // yesAttemptNative.
  Confidence MatchDocType(const QString& path, CDocument*& match) const;

  // Building blocks of OpenDocumentFile; each returns null on failure.
  CDocument* CreateNewDocument();
  CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
  CView* CreateView() const;
  void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, bool makeVisible = true);

  const std::vector<CDocument*>& GetDocuments() const { return m_documents; }
  void AddDocument(CDocument* document);
  void RemoveDocument(CDocument* document);
  // Asks to save each modified document; false as soon as the user cancels.
  bool SaveAllModified();
  // Closes every document of the template, without asking.
  void CloseAllDocuments();

 protected:
  UINT m_nIDResource;
  QString m_strDocStrings;

 private:
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  std::vector<CDocument*> m_documents;
};

class CMultiDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;

  CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true) override;
  // Titles an untitled document with the next running number.
  void SetDefaultTitle(CDocument* document);

 private:
  UINT m_nUntitledCount = 0;
};
