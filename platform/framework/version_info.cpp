/*
 * Fills a VersionInfo from the named fields of version.json and can rewrite its comma-separated
 * file version with full stops.
 */
#include "framework/version_info.h"

#include "framework/resource_store.h"

#include <QJsonObject>
#include <QStringList>

QString VersionInfo::DottedFileVersion() const {
  QStringList parts = fileVersion.split(QLatin1Char(','));
  for (QString& part : parts) {
    part = part.trimmed();
  }
  return parts.join(QLatin1Char('.'));
}

VersionInfo LoadVersionInfo() {
  const QJsonObject block = resources::ReadTable(QStringLiteral("version.json")).toObject();
  // Gives an empty string for an absent field and also for one that is not a JSON string, such as
  // a bare number; a missing table behaves like an empty block.
  auto field = [&block](const char* name) { return block.value(QLatin1String(name)).toString(); };
  VersionInfo info;
  info.fileVersion = field("FileVersion");
  info.productVersion = field("ProductVersion");
  info.fileDescription = field("FileDescription");
  info.internalName = field("InternalName");
  info.originalFilename = field("OriginalFilename");
  info.productName = field("ProductName");
  info.legalCopyright = field("LegalCopyright");
  return info;
}
