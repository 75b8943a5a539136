/*
 * Creates documents with their frames and views from run-time classes, and keeps the list of a
 * template's open documents. OpenDocumentFile makes the document first, then the frame, then fills
 * the document, and shows the frame last. AddDocument and RemoveDocument keep the list and the
 * document's m_pDocTemplate in step; a document's destructor calls the latter, so deleting a
 * document is enough to unlist it.
 */
#include "framework/doc_template.h"

#include "framework/document.h"
#include "framework/mdi_child_wnd.h"
#include "framework/message_box.h"
#include "framework/string_table.h"
#include "framework/view.h"
#include "framework/wait_cursor.h"

#include <QFileInfo>

#include <algorithm>

CDocTemplate::CDocTemplate(UINT idResource, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(idResource),
      m_strDocStrings(LoadResourceString(idResource)),
      m_pDocClass(documentClass),
      m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() { CloseAllDocuments(); }

bool CDocTemplate::GetDocString(QString& text, DocStringIndex index) const {
  text = ExtractSubString(m_strDocStrings, index);
  return !text.isEmpty();
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const QString& path, CDocument*& match) const {
  match = nullptr;
  const QFileInfo wanted(path);
  // canonicalFilePath resolves links and dots but is empty for a file that does not exist; the
  // plain absolute paths are compared in that case.
  const QString canonical = wanted.canonicalFilePath();
  for (CDocument* document : m_documents) {
    if (document->GetPathName().isEmpty()) {
      continue;
    }
    const QFileInfo held(document->GetPathName());
    const bool same = !canonical.isEmpty() ? held.canonicalFilePath() == canonical
                                           : held.absoluteFilePath() == wanted.absoluteFilePath();
    if (same) {
      match = document;
      return yesAlreadyOpen;
    }
  }
  return yesAttemptNative;
}

void CDocTemplate::AddDocument(CDocument* document) {
  m_documents.push_back(document);
  document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
  const auto found = std::find(m_documents.begin(), m_documents.end(), document);
  if (found != m_documents.end()) {
    m_documents.erase(found);
    document->m_pDocTemplate = nullptr;
  }
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
  auto* document = dynamic_cast<CDocument*>(object);
  if (document == nullptr) {
    // An object of another class has no other owner, so it is deleted here; deleting null does
    // nothing.
    delete object;
    return nullptr;
  }
  AddDocument(document);
  return document;
}

CView* CDocTemplate::CreateView() const {
  CObject* object = m_pViewClass != nullptr ? m_pViewClass->CreateObject() : nullptr;
  auto* view = dynamic_cast<CView*>(object);
  if (view == nullptr) {
    delete object;
  }
  return view;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd*) {
  CObject* object = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CMDIChildWnd*>(object);
  if (frame == nullptr) {
    delete object;
    return nullptr;
  }
  CREATESTRUCT cs;
  if (!frame->PreCreateWindow(cs) || !frame->CreateForDocument(this, document, cs)) {
    delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, bool makeVisible) {
  if (auto* child = dynamic_cast<CMDIChildWnd*>(frame); child != nullptr) {
    child->InitialUpdateFrame(document, makeVisible);
  }
}

bool CDocTemplate::SaveAllModified() {
  const std::vector<CDocument*> documents = m_documents;
  // all_of stops at the first false, so after a cancelled or failed save the remaining documents
  // are not asked.
  return std::all_of(documents.begin(), documents.end(), [](CDocument* document) { return document->SaveModified(); });
}

void CDocTemplate::CloseAllDocuments() {
  while (!m_documents.empty()) {
    CDocument* document = m_documents.front();
    const bool autoDelete = document->m_bAutoDelete;
    // With the flag forced on, OnCloseDocument ends by deleting the document, whose destructor
    // takes it off the list; that shrinking list is what ends the loop.
    document->m_bAutoDelete = true;
    document->OnCloseDocument();
    // Compares pointers only, because the document is normally gone by now. One that was not set
    // to delete itself and still heads the list is deleted here.
    if (!autoDelete && !m_documents.empty() && m_documents.front() == document) {
      delete document;
    }
  }
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
  CDocument* document = CreateNewDocument();
  if (document == nullptr) {
    AfxMessageBox(QStringLiteral("Failed to create an empty document."), MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  // The document must outlive a frame that fails half-way.
  const bool autoDelete = document->m_bAutoDelete;
  // If frame creation fails after a view was attached, losing that last view would make RemoveView
  // close and delete the document, and the lines below would use a dead pointer.
  document->m_bAutoDelete = false;
  CFrameWnd* frame = CreateNewFrame(document, nullptr);
  document->m_bAutoDelete = autoDelete;
  if (frame == nullptr) {
    AfxMessageBox(QStringLiteral("Failed to create a window for the document."), MB_OK | MB_ICONEXCLAMATION);
    delete document;
    return nullptr;
  }
  if (path.isEmpty()) {
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
      // The document is not deleted here: with the flag restored, an auto-delete document closes
      // itself once RemoveView takes its last view.
      frame->DestroyWindow();
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    CWaitCursor wait;
    if (!document->OnOpenDocument(path)) {
      frame->DestroyWindow();
      return nullptr;
    }
    document->SetPathName(path);
  }
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
  QString name;
  if (!GetDocString(name, docName)) {
    name = QStringLiteral("Untitled");
  }
  // The count moves on only after a document was created successfully: 0 gives number 1, and a
  // refused document leaves its number to the next one.
  document->SetTitle(name + QString::number(m_nUntitledCount + 1));
}
