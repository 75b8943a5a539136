// Dialog templates: caption, style, font and controls, with every position and
// size in dialog units (a quarter of the font's average character width
// horizontally, an eighth of its height vertically). In dialogs.json:
//   {"100": {"caption": ..., "style": 2160591040, "font": ["MS Sans Serif", 8],
//            "rect": [x, y, cx, cy],
//            "controls": [{"kind": "icon"|"static"|"button"|"defbutton",
//                          "id": -1, "text": ..., "icon": 128, "rect": [x, y, cx, cy]}]}}
#pragma once

#include "framework/win_types.h"

#include <QString>

#include <optional>
#include <vector>

struct DialogControl {
  enum class Kind { Icon, Static, PushButton, DefaultPushButton };
  Kind kind = Kind::Static;
  int id = -1;
  QString text;
  UINT icon = 0;  // for Kind::Icon: the icon resource shown
  CRect rect;     // dialog units; right and bottom are x + cx and y + cy
};

struct DialogTemplate {
  QString caption;
  UINT style = 0;
  QString fontFace;
  int fontPointSize = 8;
  CRect rect;  // dialog units
  std::vector<DialogControl> controls;
};

// Dialog template `id`, or nothing when it is missing or malformed.
std::optional<DialogTemplate> LoadDialogTemplate(UINT id);
