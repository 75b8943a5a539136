/*
 * Holds one image per document and carries out opening, saving and the two image commands on it.
 * Opening picks a format from the file's extension and loads the image into m_pImage. The commands
 * leave that image as it is: each builds a new one and passes it to OpenImageInNewDocument, which
 * shows it in a window of its own. m_pImage is null while the document has no image, and ImageBpp
 * reports that as 0.
 */
#include "zeltran_doc.h"

#include "file_open.h"
#include "resource_ids.h"
#include "zeltran_app.h"

#include "framework/command_ids.h"
#include "framework/doc_template.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "image/format_codes.h"
#include "image/image_formats.h"
#include "pelorin.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>

using pelorin::imaging::CxImage;

namespace {

// The formats an image can be saved in, from the imaging layer's format table: pairs of
// description and pattern, each zero-terminated, ended by an extra zero.
const std::u16string& SaveImageFilter() {
  // Built on first use and then kept. Extensions tif and tiff give the pattern "*.tif;*.tiff",
  // which appears once in brackets after the description and once alone as the second half of the
  // pair.
  static const std::u16string filter = [] {
    std::u16string block;
    for (const pelorin::imaging::ImageFormat& format : pelorin::imaging::ImageFormats()) {
      // Formats that cannot be written, or have no description for saving, are not offered.
      if (format.encoder == nullptr || format.saveDescription.empty()) continue;
      std::string patterns;
      for (const pelorin::imaging::FormatExtension& extension : format.extensions)
        patterns += (patterns.empty() ? "*." : ";*.") + std::string(extension.text);
      const std::string entry = std::string(format.saveDescription) + " (" + patterns + ")";
      block += QString::fromStdString(entry).toStdU16String() + u'\0';
      block += QString::fromStdString(patterns).toStdU16String() + u'\0';
    }
    return block + u'\0';
  }();
  return filter;
}

const MessageMapEntry<CZELTRANDoc> kDocumentMessageMap[] = {
    {ID_FILE_OPEN, ID_FILE_OPEN, &CZELTRANDoc::OnFileOpen, &CZELTRANDoc::OnUpdateFileOpen},
    {ID_DECREASE_COLOR_DEPTH, ID_DECREASE_COLOR_DEPTH, &CZELTRANDoc::OnDecreaseColorDepth,
     &CZELTRANDoc::OnUpdateDecreaseColorDepth},
    {ID_REMOVE_RAKE, ID_REMOVE_RAKE, &CZELTRANDoc::OnRemoveRake, &CZELTRANDoc::OnUpdateRemoveRake},
};

// Long enough for any path the system accepts.
constexpr UINT kPathCapacity = 4096;

// A path as the file system spells it.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Takes ownership of `image`; if no document can be made, the image is freed on return. The empty
// path asks the template for a new document, which gets its image and title afterwards, so the
// views must be told of the change. The casts rely on the application and its template creating
// exactly these types.
void OpenImageInNewDocument(std::unique_ptr<CxImage> image, const QString& title) {
  auto* app = static_cast<CZELTRANApp*>(AfxGetApp());
  auto* document = static_cast<CZELTRANDoc*>(app->m_pDocTemplate->OpenDocumentFile(QString(), true));
  if (document == nullptr) {
    return;
  }
  document->m_pImage = std::move(image);
  document->SetTitle(title);
  document->UpdateAllViews(nullptr, HINT_IMAGE_CHANGED, nullptr);
}

}  // namespace

CZELTRANDoc::CZELTRANDoc() = default;

CZELTRANDoc::~CZELTRANDoc() = default;

bool CZELTRANDoc::DispatchMessageMap(UINT id, CCmdUI* ui) {
  return DispatchThroughMap(this, kDocumentMessageMap, id, ui) || CDocument::DispatchMessageMap(id, ui);
}

bool CZELTRANDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

bool CZELTRANDoc::OnOpenDocument(const QString& path) {
  if (!CDocument::OnOpenDocument(path)) {
    return false;
  }
  CWinApp* app = AfxGetApp();
  // Each return below this point ends the wait cursor first.
  app->BeginWaitCursor();
  const std::string nativePath = NativePath(path);
  const std::string extension = pelorin::imaging::ExtensionOf(nativePath);
  if (extension.empty()) {
    app->EndWaitCursor();
    return false;
  }
  const std::uint32_t formatCode = pelorin::imaging::FormatCodeForExtension(extension);
  // The nothrow form gives null when the object cannot be allocated, so both null and an invalid
  // image are handled below.
  m_pImage.reset(new (std::nothrow) CxImage(nativePath, formatCode));
  if (m_pImage != nullptr && m_pImage->IsValid()) {
    UpdateAllViews(nullptr, HINT_IMAGE_CHANGED, nullptr);
    app->EndWaitCursor();
    UpdateAllViews(nullptr, 0, nullptr);
    return true;
  }
  AfxMessageBox(m_pImage != nullptr ? QString::fromStdString(m_pImage->GetLastError())
                                    : QStringLiteral("There is not enough memory for the image."),
                MB_OK);
  // Released after the message, which takes its error text from this image.
  m_pImage.reset();
  app->EndWaitCursor();
  return false;
}

// Empty because the pixels are read and written by CxImage, in OnOpenDocument and OnSaveDocument.
void CZELTRANDoc::Serialize(CArchive&) {}

bool CZELTRANDoc::OnSaveDocument(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  if (m_pImage == nullptr || !m_pImage->IsValid()) {
    AfxMessageBox(QStringLiteral("Cannot save %1: the document holds no image.").arg(name),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  CWinApp* app = AfxGetApp();
  app->BeginWaitCursor();
  const bool saved = m_pImage->Save(NativePath(path));
  app->EndWaitCursor();
  if (!saved) {
    AfxMessageBox(QStringLiteral("Cannot save the image as %1.\n%2")
                      .arg(name, QString::fromStdString(m_pImage->GetLastError())),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Cleared only after a successful save, so a failed one leaves the modified flag as it was.
  SetModifiedFlag(false);
  return true;
}

bool CZELTRANDoc::DoPromptFileName(QString& fileName) {
  std::array<char16_t, kPathCapacity> buffer{};
  // One unit is held back for the closing zero: a name of 5000 units is cut to 4095, and the
  // zeroed buffer terminates it.
  const auto initial = static_cast<std::size_t>(std::min<qsizetype>(fileName.size(), kPathCapacity - 1));
  std::copy_n(reinterpret_cast<const char16_t*>(fileName.utf16()), initial, buffer.begin());

  OPENFILENAME ofn;
  ofn.lStructSize = sizeof(OPENFILENAME);
  // The pointer stays valid during the dialog because the string is static.
  ofn.lpstrFilter = SaveImageFilter().c_str();
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = kPathCapacity;
  ofn.lpstrTitle = u"Save As";
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  ofn.lpstrDefExt = u"png";
  if (!GetSaveFileName(&ofn)) {
    return false;
  }
  // `fileName` changes only when the user confirms; cancelling leaves it alone.
  fileName = QString::fromUtf16(buffer.data());
  return true;
}

// A document with a path and no changes counts as saved without writing. One without a path goes
// on to the base class even when unmodified, as an image made by a command may be.
bool CZELTRANDoc::DoFileSave() {
  if (!GetPathName().isEmpty() && !IsModified()) {
    return true;
  }
  return CDocument::DoFileSave();
}

int CZELTRANDoc::ImageBpp() const { return m_pImage != nullptr ? m_pImage->GetBpp() : 0; }

void CZELTRANDoc::OnFileOpen() { PromptAndOpenImageFile(); }

void CZELTRANDoc::OnUpdateFileOpen(CCmdUI* ui) { ui->Enable(true); }

void CZELTRANDoc::OnUpdateDecreaseColorDepth(CCmdUI* ui) {
  const int bpp = ImageBpp();
  // A 24-bit image enables the command; a 1-bit image has nothing left to reduce, and 0 means no
  // image.
  ui->Enable(bpp != 0 && bpp != 1);
}

void CZELTRANDoc::OnUpdateRemoveRake(CCmdUI* ui) { ui->Enable(ImageBpp() == 1); }

void CZELTRANDoc::OnDecreaseColorDepth() {
  // Also guards the use of m_pImage below, since a null image reports 0.
  if (ImageBpp() == 0) {
    return;
  }
  CWinApp* app = AfxGetApp();
  app->BeginWaitCursor();
  std::unique_ptr<CxImage> copy(new (std::nothrow) CxImage(0));
  // A full copy is reduced to 1 bit, so the source document keeps its colours.
  if (copy != nullptr && copy->Copy(*m_pImage, true, true, true)) {
    copy->DecreaseBpp(1, false, nullptr, 0);
    OpenImageInNewDocument(std::move(copy), QStringLiteral("Mono Image"));
  }
  app->EndWaitCursor();
}

// Passes the image to the engine as a global memory handle and opens the engine's result as a new
// document. The context must last until the result has been read and given back, and the input
// handle belongs to this method, which frees it at the end.
void CZELTRANDoc::OnRemoveRake() {
  if (ImageBpp() == 0) {
    return;
  }
  EngineContext* context = PL_Init();
  HGLOBAL input = m_pImage->CopyToHandle();
  if (input == nullptr) {
    PL_Done(context);
    return;
  }
  PL_Run(context, input, this);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  std::unique_ptr<CxImage> image(new (std::nothrow) CxImage(0));
  if (image != nullptr) {
    image->CreateFromHANDLE(result);
  }
  // CreateFromHANDLE has read the result by now, so it can be released, ahead of its context.
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(input);
  // A height of 0 means no picture was produced, and then no window opens.
  if (image != nullptr && image->GetHeight() > 0) {
    OpenImageInNewDocument(std::move(image), QStringLiteral("Remove rake image"));
  }
}
