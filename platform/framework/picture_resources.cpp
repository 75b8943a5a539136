/*
 * Finds icon and bitmap files by number and loads them, giving a null picture when the file is
 * missing.
 */
#include "framework/picture_resources.h"

#include "framework/resource_store.h"

#include <QFile>

QIcon LoadIconResource(UINT id) {
  const QString path = resources::PicturePath(QStringLiteral("icons"), id, QStringLiteral("ico"));
  // A QIcon can be non-null although its file does not exist.
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

QImage LoadBitmapResource(UINT id) {
  return QImage(resources::PicturePath(QStringLiteral("bitmaps"), id, QStringLiteral("bmp")));
}
