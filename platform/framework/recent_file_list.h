// CRecentFileList: the most recently opened files, newest first, kept in the
// application's profile (section "Recent File List", entries File1, File2, ...)
// and written back whenever the list changes, so it survives the next start.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSettings;

class CRecentFileList {
 public:
  // A list of at most `size` entries stored through the settings that `open`
  // returns each time it is needed.
  CRecentFileList(int size, std::function<std::unique_ptr<QSettings>()> open);

  int GetSize() const { return m_size; }
  int GetCount() const { return static_cast<int>(m_paths.size()); }
  // Path `index` (0 is the newest); empty when out of range.
  QString GetPath(int index) const { return m_paths.value(index); }

  // Puts `path` first (moving it when it is already listed, the same file
  // however written) and drops the oldest beyond the size.
  void Add(const QString& path);
  void Remove(int index);

  // The text a menu shows for entry `index`: the path, shortened to its first
  // folder and its file name when it is long.
  QString GetDisplayName(int index) const;

  void ReadList();
  void WriteList() const;

 private:
  int m_size;
  std::function<std::unique_ptr<QSettings>()> m_open;
  QStringList m_paths;
};
