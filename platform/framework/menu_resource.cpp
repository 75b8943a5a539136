/*
 * Turns a menu's JSON entry into a tree of MenuItem values. LoadMenuResource passes the entry to
 * ParseItems, which calls ParseItem for each element, and a popup leads back to ParseItems for its
 * own list. A malformed element at any depth makes the whole menu fail, so the caller gets either
 * a full menu or nothing.
 */
#include "framework/menu_resource.h"

#include "framework/resource_store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

std::optional<MenuItem> ParseItem(const QJsonValue& value);

std::optional<std::vector<MenuItem>> ParseItems(const QJsonValue& value) {
  // A missing entry or "items" key arrives as an undefined value and fails here, while an empty
  // array is a valid, empty list.
  if (!value.isArray()) {
    return std::nullopt;
  }
  std::vector<MenuItem> items;
  for (const QJsonValue& child : value.toArray()) {
    std::optional<MenuItem> item = ParseItem(child);
    if (!item) {
      return std::nullopt;
    }
    items.push_back(std::move(*item));
  }
  return items;
}

std::optional<MenuItem> ParseItem(const QJsonValue& value) {
  if (!value.isObject()) {
    return std::nullopt;
  }
  const QJsonObject object = value.toObject();
  MenuItem item;
  // Tested first, so any other keys of a separator are ignored.
  if (object.value(QStringLiteral("separator")).toBool()) {
    item.kind = MenuItem::Kind::Separator;
    return item;
  }
  if (object.contains(QStringLiteral("popup"))) {
    std::optional<std::vector<MenuItem>> items = ParseItems(object.value(QStringLiteral("items")));
    if (!items) {
      return std::nullopt;
    }
    item.kind = MenuItem::Kind::Popup;
    item.text = object.value(QStringLiteral("popup")).toString();
    item.items = std::move(*items);
    return item;
  }
  const QJsonValue command = object.value(QStringLiteral("command"));
  // JSON has a single number type, so isDouble also accepts whole numbers.
  if (!object.value(QStringLiteral("text")).isString() || !command.isDouble()) {
    return std::nullopt;
  }
  item.text = object.value(QStringLiteral("text")).toString();
  item.command = static_cast<UINT>(command.toInt());
  item.grayed = object.value(QStringLiteral("grayed")).toBool();
  return item;
}

}  // namespace

std::optional<MenuResource> LoadMenuResource(UINT id) {
  std::optional<std::vector<MenuItem>> popups =
      ParseItems(resources::FindEntry(QStringLiteral("menus.json"), id));
  if (!popups) {
    return std::nullopt;
  }
  for (const MenuItem& popup : *popups) {
    if (popup.kind != MenuItem::Kind::Popup) {
      return std::nullopt;
    }
  }
  return MenuResource{std::move(*popups)};
}
