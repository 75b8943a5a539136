// The application's resources, addressed by kind and number as on Windows. They
// are data files compiled into the program with Qt's resource system under the
// prefix /res:
//   strings.json       {"128": "text", ...}                  string table
//   menus.json         {"128": [popup, ...], ...}             menus (menu_resource.h)
//   accelerators.json  {"128": [{"keys", "command"}], ...}    accelerator tables
//   toolbars.json      {"128": {"buttonSize", "buttons"}}     toolbars; bitmap in bitmaps/
//   dialogs.json       {"100": {...}}                         dialog templates
//   version.json       {"FileVersion": ..., ...}              the version block
//   bitmaps/N.bmp, icons/N.ico                                pictures
// A table or entry that is missing or malformed reads as absent, and the loaders
// report it as a failure to their callers.
#pragma once

#include "framework/win_types.h"

#include <QJsonValue>
#include <QString>

namespace resources {

// The entry with number `id` of the table file `table` (for example "menus.json"),
// or an undefined value when the file or the entry is missing or not valid JSON.
QJsonValue FindEntry(const QString& table, UINT id);

// The whole top-level object of `table`, or an undefined value.
QJsonValue ReadTable(const QString& table);

// The resource path of picture number `id` of a kind ("bitmaps", "icons") with
// the file extension `extension`, for example ":/res/icons/128.ico".
QString PicturePath(const QString& kind, UINT id, const QString& extension);

}  // namespace resources
