// The version block: the program's version numbers and descriptive strings, read
// from version.json ({"FileVersion": "1, 0, 0, 1", "ProductName": ..., ...}).
#pragma once

#include <QString>

struct VersionInfo {
  QString fileVersion;     // as written in the block, for example "1, 0, 0, 1"
  QString productVersion;
  QString fileDescription;
  QString internalName;
  QString originalFilename;
  QString productName;
  QString legalCopyright;

  // The file version written with full stops ("1.0.0.1").
  QString DottedFileVersion() const;
};

// The version block; fields the file lacks stay empty.
VersionInfo LoadVersionInfo();
