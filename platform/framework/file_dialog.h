// The common Open and Save As dialogs, driven by an OPENFILENAME record as on
// Windows: a filter block (pairs of description and pattern list, each string
// zero-terminated, the block ended by an extra zero), a caller-owned buffer that
// receives the chosen path, a title and flags. A presenter seam decides how the
// dialog is shown: by default Qt's file dialog; tests install a presenter that
// reads the record and answers with a path.
#pragma once

#include "framework/win_types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

inline constexpr UINT OFN_READONLY = 0x00000001;
inline constexpr UINT OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr UINT OFN_HIDEREADONLY = 0x00000004;
inline constexpr UINT OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr UINT OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAME {
  UINT lStructSize = 0;
  const void* hwndOwner = nullptr;
  const void* hInstance = nullptr;
  const char16_t* lpstrFilter = nullptr;  // the filter block, or null for none
  char16_t* lpstrCustomFilter = nullptr;
  UINT nMaxCustFilter = 0;
  UINT nFilterIndex = 0;  // 1-based; 0 selects the first filter. Receives the one used.
  char16_t* lpstrFile = nullptr;  // in: initial name; out: the chosen path, zero-terminated
  UINT nMaxFile = 0;              // capacity of lpstrFile in characters, terminator included
  char16_t* lpstrFileTitle = nullptr;
  UINT nMaxFileTitle = 0;
  const char16_t* lpstrInitialDir = nullptr;
  const char16_t* lpstrTitle = nullptr;  // null: the dialog's own title
  UINT Flags = 0;
  const char16_t* lpstrDefExt = nullptr;  // Save As: the extension given to a name typed without
                                          // one (then that of the filter the user picks)
  const void* lpfnHook = nullptr;
  const char16_t* lpTemplateName = nullptr;
};

// One filter of a filter block: its description and its patterns ("*.tif;*.tiff"
// gives two).
struct FileFilter {
  QString description;
  QStringList patterns;
};

// The filters of a block in order; an empty list for a null block. A description
// without its pattern string ends the list.
std::vector<FileFilter> ParseFilterBlock(const char16_t* block);

// The filter written as a Qt name filter, "description (pattern pattern)".
QString ToQtNameFilter(const FileFilter& filter);

// Show the Open or the Save As dialog for `ofn`. True when the user chose a path
// and it was copied into lpstrFile; false when the user cancelled, when the
// record is incomplete (no buffer) or when the path does not fit the buffer.
bool GetOpenFileName(OPENFILENAME* ofn);
bool GetSaveFileName(OPENFILENAME* ofn);

enum class FileDialogKind { Open, SaveAs };

// The seam: a presenter receives the record and the kind and returns the chosen
// path, or an empty string for a cancelled dialog.
using FileDialogPresenter = std::function<QString(const OPENFILENAME& ofn, FileDialogKind kind)>;

// Replaces the presenter for as long as it lives, then restores the previous one.
class ScopedFileDialogPresenter {
 public:
  explicit ScopedFileDialogPresenter(FileDialogPresenter presenter);
  ~ScopedFileDialogPresenter();
  ScopedFileDialogPresenter(const ScopedFileDialogPresenter&) = delete;
  ScopedFileDialogPresenter& operator=(const ScopedFileDialogPresenter&) = delete;

 private:
  FileDialogPresenter m_previous;
};
