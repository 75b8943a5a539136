/*
 * Holds what documents have in common: title and path, the list of views, and opening, saving and
 * closing. File commands arrive through DispatchMessageMap; Save and Save As both end in DoSave,
 * which asks for a name if needed and calls OnSaveDocument, and through it Serialize. Closing runs
 * through OnCloseDocument, whether it starts from the command, the template or the loss of the
 * last view, and may delete the object. A change of title or views renews the frame titles.
 */
#include "framework/document.h"

#include "framework/command_ids.h"
#include "framework/doc_template.h"
#include "framework/file_dialog.h"
#include "framework/frame_wnd.h"
#include "framework/mdi_frame_wnd.h"
#include "framework/message_box.h"
#include "framework/view.h"
#include "framework/win_app.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

const MessageMapEntry<CDocument> kDocumentMessageMap[] = {
    {ID_FILE_CLOSE, ID_FILE_CLOSE, &CDocument::OnFileClose, nullptr},
    {ID_FILE_SAVE, ID_FILE_SAVE, &CDocument::OnFileSave, nullptr},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs, nullptr},
};

// Long enough for any path the system accepts.
constexpr UINT kPathBufferLength = 4096;

}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument() {
  for (CView* view : m_views) {
    view->m_pDocument = nullptr;
  }
  if (m_pDocTemplate != nullptr) {
    m_pDocTemplate->RemoveDocument(this);
  }
}

bool CDocument::DispatchMessageMap(UINT id, CCmdUI* ui) {
  return DispatchThroughMap(this, kDocumentMessageMap, id, ui) || CCmdTarget::DispatchMessageMap(id, ui);
}

void CDocument::SetTitle(const QString& title) {
  m_strTitle = title;
  UpdateFrameTitles();
}

void CDocument::SetPathName(const QString& path, bool addToRecentFiles) {
  const QFileInfo info(path);
  // Stored as an absolute path so that it keeps its meaning if the working directory changes; the
  // title is the file name alone.
  m_strPathName = info.absoluteFilePath();
  SetTitle(info.fileName());
  if (addToRecentFiles && AfxGetApp() != nullptr) {
    AfxGetApp()->AddToRecentFileList(m_strPathName);
  }
}

void CDocument::AddView(CView* view) {
  if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) {
    return;
  }
  m_views.push_back(view);
  view->m_pDocument = this;
  UpdateFrameTitles();
}

void CDocument::RemoveView(CView* view) {
  const auto found = std::find(m_views.begin(), m_views.end(), view);
  if (found == m_views.end()) {
    return;
  }
  m_views.erase(found);
  view->m_pDocument = nullptr;
  // Losing the last view closes the document, except while OnCloseDocument itself is removing the
  // views. The call may delete this object, so the return follows at once.
  if (m_views.empty() && m_bAutoDelete && !m_bClosing) {
    OnCloseDocument();
    return;
  }
  UpdateFrameTitles();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // A view may close the document while it updates; work on a copy of the list.
  const std::vector<CView*> views = m_views;
  for (CView* view : views) {
    if (view != sender) {
      view->OnUpdate(sender, hint, hintObject);
    }
  }
}

void CDocument::UpdateFrameTitles() {
  std::vector<CFrameWnd*> frames;
  for (CView* view : m_views) {
    CFrameWnd* frame = view->GetParentFrame();
    if (frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end()) {
      frames.push_back(frame);
    }
  }
  // Frames are numbered only when there are several: a single frame gets 0, while three get 1, 2
  // and 3, because the step below stays 0 for a start of 0.
  int window = frames.size() > 1 ? 1 : 0;
  for (CFrameWnd* frame : frames) {
    frame->m_nWindow = window;
    window += window > 0 ? 1 : 0;
    frame->OnUpdateFrameTitle(true);
  }
  if (CMDIFrameWnd* main = AfxGetMainWnd(); main != nullptr) {
    main->OnUpdateFrameTitle(true);
  }
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
  const auto refuse = [&path](const QString& reason) {
    AfxMessageBox(QStringLiteral("Cannot open the file %1.\n%2").arg(QFileInfo(path).fileName(), reason),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
  };
  // A device, a FIFO or a socket is refused before it is opened, and the open itself
  // does not wait (a FIFO put in the file's place meanwhile has no writer to wait for);
  // the type is checked again on what was opened.
  const QString notRegular = QStringLiteral("It is not a regular file (a device, a FIFO or a socket).");
  const QByteArray nativePath = QFile::encodeName(path);
  struct stat info {};
  // A failed stat is let through so that open reports the real reason; a directory is let through
  // too, to be named as such by the check after opening.
  if (::stat(nativePath.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    return refuse(notRegular);
  const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return refuse(QString::fromLocal8Bit(std::strerror(errno)));
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int cause = S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(descriptor);
    return refuse(cause != 0 ? QString::fromLocal8Bit(std::strerror(cause)) : notRegular);
  }
  QFile file;
  // AutoCloseHandle gives the descriptor to the QFile, which closes it at the end; if this open
  // fails, it is still ours to close.
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return refuse(file.errorString());
  }
  // The old contents go only now, so a refused file leaves the document as it was.
  DeleteContents();
  CArchive archive(&file, CArchive::load);
  Serialize(archive);
  SetModifiedFlag(false);
  return true;
}

// A document that keeps this version writes nothing, which OnSaveDocument detects and refuses.
void CDocument::Serialize(CArchive&) {}

bool CDocument::OnSaveDocument(const QString& path) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
  // before that leaves the existing file intact.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    AfxMessageBox(QStringLiteral("Cannot save the file %1.\n%2").arg(QFileInfo(path).fileName(), file.errorString()),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  CArchive archive(&file, CArchive::store);
  Serialize(archive);
  // Position 0 means Serialize wrote nothing; committing would replace the target with an empty
  // file.
  if (file.pos() == 0) {
    file.cancelWriting();
    AfxMessageBox(QStringLiteral("Nothing was saved: this document has no stored form."), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!file.commit()) {
    AfxMessageBox(QStringLiteral("Cannot save the file %1.\n%2").arg(QFileInfo(path).fileName(), file.errorString()),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() {
  if (m_bClosing) {
    return;
  }
  // The flag stops a second entry while frames are destroyed, since RemoveView would otherwise
  // close the document again when the last view goes.
  m_bClosing = true;
  const bool autoDelete = m_bAutoDelete;
  const std::vector<CView*> views = m_views;
  for (CView* view : views) {
    if (CFrameWnd* frame = view->GetParentFrame(); frame != nullptr) {
      frame->DestroyWindow();
    }
    // RemoveView looks the pointer up before using it, so a view already taken off the list is
    // passed over.
    RemoveView(view);
  }
  DeleteContents();
  m_bClosing = false;
  if (autoDelete) {
    delete this;
  }
}

bool CDocument::SaveModified() {
  if (!IsModified()) {
    return true;
  }
  switch (AfxMessageBox(QStringLiteral("Save changes to %1?").arg(m_strTitle), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    // A save that fails or is cancelled counts as a cancel, so OnFileClose does not go on to
    // discard the changes.
    case IDYES: return DoFileSave();
    case IDNO: return true;
    default: return false;
  }
}

bool CDocument::DoPromptFileName(QString& fileName) {
  QString filter;
  if (m_pDocTemplate != nullptr) {
    QString name;
    QString extension;
    // In the filter a name and its pattern each end in a null character, and an extra one closes
    // the whole list; the extension .txt gives the pattern *.txt.
    if (m_pDocTemplate->GetDocString(name, CDocTemplate::filterName) && !name.isEmpty() &&
        m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt) && !extension.isEmpty()) {
      filter += name + QChar(u'\0') + QLatin1Char('*') + extension + QChar(u'\0');
    }
  }
  filter += QStringLiteral("All Files (*.*)") + QChar(u'\0') + QStringLiteral("*.*") + QChar(u'\0') + QChar(u'\0');
  const QString title = QStringLiteral("Save As");
  std::array<char16_t, kPathBufferLength> buffer{};
  // One place is kept for the terminator, which the zeroed buffer supplies: a name of 5000 units
  // is cut to 4095.
  const auto initial = static_cast<std::size_t>(std::min<qsizetype>(fileName.size(), kPathBufferLength - 1));
  std::copy_n(reinterpret_cast<const char16_t*>(fileName.utf16()), initial, buffer.begin());

  OPENFILENAME ofn;
  ofn.lStructSize = sizeof(OPENFILENAME);
  ofn.lpstrFilter = reinterpret_cast<const char16_t*>(filter.utf16());
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = kPathBufferLength;
  ofn.lpstrTitle = reinterpret_cast<const char16_t*>(title.utf16());
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!GetSaveFileName(&ofn)) {
    return false;
  }
  fileName = QString::fromUtf16(buffer.data());
  return true;
}

bool CDocument::DoSave(const QString& path, bool replace) {
  QString target = path;
  if (target.isEmpty()) {
    // The dialog starts from the present path, or from the title of a document that has none.
    target = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    if (!DoPromptFileName(target)) {
      return false;
    }
  }
  if (!OnSaveDocument(target)) {
    return false;
  }
  if (replace) {
    SetPathName(target);
  }
  return true;
}

// An untitled document has an empty path, so this prompts for a name as Save As does.
bool CDocument::DoFileSave() { return DoSave(m_strPathName); }

void CDocument::OnFileClose() {
  if (SaveModified()) {
    OnCloseDocument();
  }
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(QString()); }
