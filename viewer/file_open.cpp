/*
 * Asks for an image file and passes the chosen path to the application object, which does the
 * opening.
 */
#include "file_open.h"

#include "framework/file_dialog.h"
#include "framework/win_app.h"

#include <array>

// Each piece ends with a written zero; the literal's own terminator supplies the extra one that
// closes the list.
const char16_t kImageFileFilter[] =
    u"All Files (*.*)\0*.*\0"
    u"Windows Bitmap (*.bmp)\0*.bmp\0"
    u"JPEG - JFIF Compliant (*.jpg)\0*.jpg\0"
    u"Tagged Image Format TIFF (*.tif;*.tiff)\0*.tif;*.tiff\0"
    u"Portable Network Graphics PNG (*.png)\0*.png\0"
    u"Truevision TARGA TGA (*.tga)\0*.tga\0"
    u"ZSoft Paintbrush (*.pcx)\0*.pcx\0"
    u"Kodak Photo CD (*.pcd)\0*.pcd\0"
    u"Portable Bitmap (*.pbm)\0*.pbm\0"
    u"Portable Graymap (*.pgm)\0*.pgm\0"
    u"Portable PixelMap (*.ppm)\0*ppm\0";

namespace {

// Counts the closing zero, so a path has room for 259 units.
constexpr UINT kPathCapacity = 260;
constexpr UINT kRecordSize = 76;  // the size of the Windows record this one stands for

}  // namespace

void PromptAndOpenImageFile() {
  // Zeroed, so the dialog starts with no file name.
  std::array<char16_t, kPathCapacity> path{};
  OPENFILENAME ofn;
  ofn.lStructSize = kRecordSize;
  ofn.lpstrFilter = kImageFileFilter;
  ofn.nFilterIndex = 0;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = kPathCapacity;
  ofn.lpstrTitle = u"Open image file";
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (!GetOpenFileName(&ofn)) {
    return;
  }
  AfxGetApp()->OpenDocumentFile(QString::fromUtf16(path.data()));
}
