// CArchive: the stream a document's Serialize reads its file from or writes it
// to.
#pragma once

class QIODevice;

class CArchive {
 public:
  enum Mode { load, store };

  CArchive(QIODevice* file, Mode mode) : m_pFile(file), m_mode(mode) {}

  bool IsLoading() const { return m_mode == load; }
  bool IsStoring() const { return m_mode == store; }
  // The open file; it stays the framework's.
  QIODevice* GetFile() const { return m_pFile; }

 private:
  QIODevice* m_pFile;
  Mode m_mode;
};
