// CToolBar: a row of command buttons docked in the main frame, made from a
// toolbar resource: one button per command in the resource's order, each
// showing its image from the button bitmap (light grey, 192 192 192, is the
// transparent background), its tooltip (the second field of the command's
// string) and its status-bar prompt (the first field). A click sends the
// command; the buttons' enabled and checked states follow the commands' update
// handlers each time the application is idle.
#pragma once

#include "framework/command_ids.h"
#include "framework/control_bar.h"

#include <vector>

class QAction;
class QToolBar;
class CMDIFrameWnd;

class CToolBar : public CControlBar {
 public:
  CToolBar() = default;

  // Creates the empty bar in `parent`, which must be a main frame. `style` bits
  // honoured: WS_VISIBLE, CBRS_GRIPPER (the bar can be moved), CBRS_TOOLTIPS;
  // ctrlStyle TBSTYLE_FLAT gives flat buttons. False when the bar exists
  // already or `parent` is not a main frame.
  bool CreateEx(CFrameWnd* parent, UINT ctrlStyle = TBSTYLE_FLAT,
                UINT style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const CRect& borders = CRect(),
                UINT id = AFX_IDW_TOOLBAR);
  // Fills the bar from toolbar resource `id`; false when it is missing or its
  // bitmap does not fit the buttons.
  bool LoadToolBar(UINT id);

  // Lets the bar dock on the sides in `align` (CBRS_ALIGN_*).
  void EnableDocking(UINT align);

  int GetCount() const { return static_cast<int>(m_commands.size()); }
  // The command of button `index` (ID_SEPARATOR for a separator).
  UINT GetItemID(int index) const;
  // The button of `command`, or null.
  QAction* GetButton(UINT command) const;

  QWidget* GetBarWidget() const override;
  QToolBar* GetToolBarCtrl() const { return m_pBar; }
  void OnUpdateCmdUI(CFrameWnd* target) override;

 private:
  QToolBar* m_pBar = nullptr;
  CMDIFrameWnd* m_pFrame = nullptr;
  bool m_bTooltips = true;
  std::vector<UINT> m_commands;
  std::vector<QAction*> m_buttons;  // parallel to m_commands, null for separators
};
