// Menu resources. A menu is a list of popups; each popup holds items, separators
// and nested popups. In menus.json a popup is {"popup": text, "items": [...]}, an
// item {"text": text, "command": number, "grayed": bool}, a separator
// {"separator": true}. Texts mark the access key with '&' and put the shortcut
// after a tab character.
#pragma once

#include "framework/win_types.h"

#include <QString>

#include <optional>
#include <vector>

struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  QString text;
  UINT command = 0;
  bool grayed = false;
  std::vector<MenuItem> items;  // the popup's items
};

struct MenuResource {
  std::vector<MenuItem> popups;  // each of kind Popup
};

// Menu number `id`, or nothing when it is missing or malformed.
std::optional<MenuResource> LoadMenuResource(UINT id);
