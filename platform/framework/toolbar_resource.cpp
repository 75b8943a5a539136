/*
 * Reads a toolbar's sizes and commands from JSON, loads the bitmap of the same number, and returns
 * them only if the two agree, so the code that cuts out the button images can rely on the
 * dimensions.
 */
#include "framework/toolbar_resource.h"

#include "framework/command_ids.h"
#include "framework/picture_resources.h"
#include "framework/resource_store.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

std::optional<ToolBarResource> LoadToolBarResource(UINT id) {
  const QJsonObject entry = resources::FindEntry(QStringLiteral("toolbars.json"), id).toObject();
  const QJsonArray size = entry.value(QStringLiteral("buttonSize")).toArray();
  const QJsonArray buttons = entry.value(QStringLiteral("buttons")).toArray();
  // A missing entry or one of the wrong type has become an empty object or array by now, so this
  // test catches those cases too.
  if (size.size() != 2 || buttons.isEmpty()) {
    return std::nullopt;
  }
  ToolBarResource toolbar;
  toolbar.buttonSize = CSize(size.at(0).toInt(), size.at(1).toInt());
  for (const QJsonValue& button : buttons) {
    toolbar.buttons.push_back(static_cast<UINT>(button.toInt()));
  }
  const auto images = std::count_if(toolbar.buttons.begin(), toolbar.buttons.end(),
                                    [](UINT command) { return command != ID_SEPARATOR; });
  toolbar.bitmap = LoadBitmapResource(id);
  // Buttons of 16 by 15 with commands 57601, 0, 57603 have two images and need a bitmap of exactly
  // 32 by 15.
  if (toolbar.buttonSize.cx <= 0 || toolbar.bitmap.isNull() ||
      toolbar.bitmap.height() != toolbar.buttonSize.cy ||
      toolbar.bitmap.width() != toolbar.buttonSize.cx * images) {
    return std::nullopt;
  }
  return toolbar;
}
