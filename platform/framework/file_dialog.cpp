/*
 * Shows an Open or Save As dialog from an OPENFILENAME record and writes the chosen path back into
 * the caller's buffer. GetOpenFileName and GetSaveFileName both go through RunFileDialog, which
 * checks the buffer, calls the current presenter and copies its answer only when it fits. The
 * presenter is a single static shared by the whole program; ScopedFileDialogPresenter swaps it and
 * puts the old one back, so nested scopes must end in reverse order. The default presenter turns
 * the filter block into Qt name filters and runs a modal QFileDialog.
 */
#include "framework/file_dialog.h"

#include <QFileDialog>

#include <algorithm>
#include <utility>

namespace {

// Returns the string at the cursor and leaves the cursor just past its terminating zero, that is,
// at the next string or at the block's closing zero.
QString NextString(const char16_t*& cursor) {
  const char16_t* start = cursor;
  while (*cursor != u'\0') {
    ++cursor;
  }
  QString text = QString::fromUtf16(start, cursor - start);
  ++cursor;
  return text;
}

// The extension of a filter's first pattern when it names one ("*.tif" gives "tif"),
// else empty.
QString FilterExtension(const FileFilter& filter) {
  if (filter.patterns.isEmpty() || !filter.patterns.front().startsWith(QLatin1String("*."))) {
    return {};
  }
  // Drops the leading "*."; a remainder that is still a wildcard, such as the "*" left of "*.*",
  // is no extension.
  const QString extension = filter.patterns.front().mid(2);
  return extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')) ? QString() : extension;
}

QString ShowQtFileDialog(const OPENFILENAME& ofn, FileDialogKind kind) {
  QFileDialog dialog(nullptr, ofn.lpstrTitle != nullptr ? QString::fromUtf16(ofn.lpstrTitle) : QString());
  const bool opening = kind == FileDialogKind::Open;
  dialog.setAcceptMode(opening ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(opening && (ofn.Flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, (ofn.Flags & OFN_OVERWRITEPROMPT) == 0);
  if (ofn.lpstrInitialDir != nullptr) {
    dialog.setDirectory(QString::fromUtf16(ofn.lpstrInitialDir));
  }
  const std::vector<FileFilter> filters = ParseFilterBlock(ofn.lpstrFilter);
  QStringList nameFilters;
  for (const FileFilter& filter : filters) {
    nameFilters << ToQtNameFilter(filter);
  }
  if (ofn.lpstrDefExt != nullptr) {
    // A name typed without an extension takes the default one, or that of the
    // filter the user picks.
    dialog.setDefaultSuffix(QString::fromUtf16(ofn.lpstrDefExt));
    // Filters are captured by reference, which holds because exec() returns before they go.
    // Picking a filter without an extension keeps the suffix set before.
    const auto followFilter = [&dialog, &filters, nameFilters](const QString& name) {
      const qsizetype index = nameFilters.indexOf(name);
      const QString suffix = index < 0 ? QString() : FilterExtension(filters[static_cast<std::size_t>(index)]);
      if (!suffix.isEmpty()) {
        dialog.setDefaultSuffix(suffix);
      }
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
  }
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    // The record counts filters from 1: 2 selects nameFilters[1], while 0 and 1 both select the
    // first. An index past the end falls back to the first.
    const int index = ofn.nFilterIndex == 0 ? 0 : static_cast<int>(ofn.nFilterIndex) - 1;
    dialog.selectNameFilter(nameFilters.value(index, nameFilters.front()));
  }
  if (ofn.lpstrFile != nullptr && ofn.lpstrFile[0] != u'\0') {
    dialog.selectFile(QString::fromUtf16(ofn.lpstrFile));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().front();
}

FileDialogPresenter& CurrentPresenter() {
  static FileDialogPresenter presenter = ShowQtFileDialog;
  return presenter;
}

bool RunFileDialog(OPENFILENAME* ofn, FileDialogKind kind) {
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
    return false;
  }
  const QString path = CurrentPresenter()(*ofn, kind);
  const auto length = static_cast<UINT>(path.size());
  // The terminator needs room too: with nMaxFile 260 a path of 259 characters fits, and one of 260
  // fails with the buffer left untouched.
  if (path.isEmpty() || length + 1 > ofn->nMaxFile) {
    return false;
  }
  std::copy_n(reinterpret_cast<const char16_t*>(path.utf16()), length, ofn->lpstrFile);
  ofn->lpstrFile[length] = u'\0';
  return true;
}

}  // namespace

std::vector<FileFilter> ParseFilterBlock(const char16_t* block) {
  std::vector<FileFilter> filters;
  if (block == nullptr) {
    return filters;
  }
  const char16_t* cursor = block;
  while (*cursor != u'\0') {
    QString description = NextString(cursor);
    // This zero is the block's end, so reading a pattern string here would move the cursor past
    // it.
    if (*cursor == u'\0') {
      break;
    }
    QString patterns = NextString(cursor);
    filters.push_back({std::move(description), patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)});
  }
  return filters;
}

QString ToQtNameFilter(const FileFilter& filter) {
  // Qt takes the last parenthesised group as the patterns, so the description's
  // own "(*.bmp)" is shown while the real pattern list decides the files listed.
  return filter.description + QStringLiteral(" (") + filter.patterns.join(QLatin1Char(' ')) +
         QLatin1Char(')');
}

bool GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, FileDialogKind::Open); }

bool GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, FileDialogKind::SaveAs); }

ScopedFileDialogPresenter::ScopedFileDialogPresenter(FileDialogPresenter presenter)
    : m_previous(std::exchange(CurrentPresenter(), std::move(presenter))) {}

ScopedFileDialogPresenter::~ScopedFileDialogPresenter() { CurrentPresenter() = std::move(m_previous); }
