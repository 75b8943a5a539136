// CCmdUI: the state of one command's user-interface items (menu item, toolbar
// button, accelerator) while update handlers decide it. The frame fills one per
// command, routes it like the command itself, and applies the result.
#pragma once

#include "framework/win_types.h"

class CCmdUI {
 public:
  explicit CCmdUI(UINT id) : m_nID(id) {}

  // Update handlers call these. Enable(false) disables the command; SetCheck(1)
  // shows a check mark, SetCheck(0) removes it.
  void Enable(bool enable = true) { m_bEnabled = enable; }
  void SetCheck(int check = 1) { m_nCheck = check; }

  UINT m_nID;
  bool m_bEnabled = false;  // stays false when nothing answers the command
  int m_nCheck = 0;
};
