/*
 * Turns one entry of dialogs.json into a DialogTemplate, all or nothing. LoadDialogTemplate looks
 * the entry up by number, checks its shape, then reads the window's fields and each control in
 * turn; ParseRect and ParseKind report bad input as an empty optional. Coordinates stay in dialog
 * units throughout.
 */
#include "framework/dialog_template.h"

#include "framework/resource_store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Turns position and size into edges: [7, 10, 50, 14] becomes left 7, top 10, right 57, bottom 24.
std::optional<CRect> ParseRect(const QJsonValue& value) {
  const QJsonArray numbers = value.toArray();
  if (numbers.size() != 4) {
    return std::nullopt;
  }
  const int x = numbers.at(0).toInt();
  const int y = numbers.at(1).toInt();
  return CRect(x, y, x + numbers.at(2).toInt(), y + numbers.at(3).toInt());
}

std::optional<DialogControl::Kind> ParseKind(const QString& kind) {
  if (kind == QLatin1String("icon")) return DialogControl::Kind::Icon;
  if (kind == QLatin1String("static")) return DialogControl::Kind::Static;
  if (kind == QLatin1String("button")) return DialogControl::Kind::PushButton;
  if (kind == QLatin1String("defbutton")) return DialogControl::Kind::DefaultPushButton;
  return std::nullopt;
}

}  // namespace

std::optional<DialogTemplate> LoadDialogTemplate(UINT id) {
  const QJsonValue value = resources::FindEntry(QStringLiteral("dialogs.json"), id);
  const QJsonObject entry = value.toObject();
  const QJsonArray font = entry.value(QStringLiteral("font")).toArray();
  const std::optional<CRect> rect = ParseRect(entry.value(QStringLiteral("rect")));
  // The reads above tolerate a missing entry, since Qt's JSON conversions yield empty values, so
  // one test here covers them.
  if (!value.isObject() || !rect || font.size() != 2) {
    return std::nullopt;
  }
  DialogTemplate dialog;
  dialog.caption = entry.value(QStringLiteral("caption")).toString();
  // Read as a double because a style with its top bit set, such as 2160591040, does not fit an
  // int, and toInt would return 0.
  dialog.style = static_cast<UINT>(entry.value(QStringLiteral("style")).toDouble());
  dialog.fontFace = font.at(0).toString();
  dialog.fontPointSize = font.at(1).toInt();
  dialog.rect = *rect;
  for (const QJsonValue& child : entry.value(QStringLiteral("controls")).toArray()) {
    const QJsonObject object = child.toObject();
    const std::optional<DialogControl::Kind> kind = ParseKind(object.value(QStringLiteral("kind")).toString());
    const std::optional<CRect> controlRect = ParseRect(object.value(QStringLiteral("rect")));
    // One bad control rejects the whole template, so no dialog appears with a control missing.
    if (!kind || !controlRect) {
      return std::nullopt;
    }
    DialogControl control;
    control.kind = *kind;
    control.id = object.value(QStringLiteral("id")).toInt(-1);
    control.text = object.value(QStringLiteral("text")).toString();
    control.icon = static_cast<UINT>(object.value(QStringLiteral("icon")).toInt());
    control.rect = *controlRect;
    dialog.controls.push_back(control);
  }
  return dialog;
}
