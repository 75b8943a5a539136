// Toolbar resources: the buttons in order (0 for a separator) and the button
// bitmap, one image per button side by side, separators taking no image. In
// toolbars.json: {"128": {"buttonSize": [16, 16], "buttons": [57601, 0, ...]}};
// the bitmap is bitmaps/128.bmp.
#pragma once

#include "framework/win_types.h"

#include <QImage>

#include <optional>
#include <vector>

struct ToolBarResource {
  CSize buttonSize;
  std::vector<UINT> buttons;  // ID_SEPARATOR (0) for a separator
  QImage bitmap;              // buttonSize.cx per button image, as wide as all images together
};

// Toolbar `id` with its bitmap, or nothing when either is missing, or when the
// bitmap's height differs from the button height or its width from the button
// width times the number of buttons that are not separators.
std::optional<ToolBarResource> LoadToolBarResource(UINT id);
