/*
 * Keeps the paths in memory, newest at index 0, and mirrors them to settings opened afresh for
 * each read or write. Add and Remove rewrite the whole stored section from memory, so ReadList
 * must run before them or the entries stored earlier are lost.
 */
#include "framework/recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kSection = QStringLiteral("Recent File List");
constexpr int kMaxDisplayLength = 40;

// Canonical paths resolve symbolic links and "..", but are empty for a file that does not exist;
// in that case the absolute paths are compared instead.
bool SameFile(const QString& a, const QString& b) {
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  const QString canonicalB = QFileInfo(b).canonicalFilePath();
  if (!canonicalA.isEmpty() && !canonicalB.isEmpty()) {
    return canonicalA == canonicalB;
  }
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

CRecentFileList::CRecentFileList(int size, std::function<std::unique_ptr<QSettings>()> open)
    : m_size(size), m_open(std::move(open)) {}

void CRecentFileList::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  for (int index = 0; index < m_paths.size(); ++index) {
    if (SameFile(m_paths.at(index), absolute)) {
      m_paths.removeAt(index);
      break;
    }
  }
  m_paths.prepend(absolute);
  while (m_paths.size() > m_size) {
    m_paths.removeLast();
  }
  WriteList();
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < m_paths.size()) {
    m_paths.removeAt(index);
    WriteList();
  }
}

QString CRecentFileList::GetDisplayName(int index) const {
  const QString path = QDir::toNativeSeparators(GetPath(index));
  if (path.size() <= kMaxDisplayLength) {
    return path;
  }
  const QChar separator = QDir::separator();
  const QString name = QFileInfo(GetPath(index)).fileName();
  // Searching from 1 skips a leading separator: "/data/projects/reports/archive/summary.txt" (42
  // characters) finds 5 and becomes "/data/.../summary.txt".
  const qsizetype firstFolderEnd = path.indexOf(separator, 1);
  if (firstFolderEnd < 0) {
    return name;
  }
  return path.left(firstFolderEnd + 1) + QStringLiteral("...") + separator + name;
}

void CRecentFileList::ReadList() {
  m_paths.clear();
  const std::unique_ptr<QSettings> settings = m_open();
  settings->beginGroup(kSection);
  for (int index = 1; index <= m_size; ++index) {
    const QString path = settings->value(QStringLiteral("File%1").arg(index)).toString();
    // Gaps close up: with only File1 and File3 stored, File3 gets index 1.
    if (!path.isEmpty()) {
      m_paths.append(path);
    }
  }
  settings->endGroup();
}

void CRecentFileList::WriteList() const {
  const std::unique_ptr<QSettings> settings = m_open();
  // Without this, a list shortened from three entries to two would leave the old File3 behind.
  settings->remove(kSection);
  settings->beginGroup(kSection);
  for (int index = 0; index < m_paths.size(); ++index) {
    settings->setValue(QStringLiteral("File%1").arg(index + 1), m_paths.at(index));
  }
  settings->endGroup();
  settings->sync();
}
