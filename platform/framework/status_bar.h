// CStatusBar: the bar at the bottom of the main frame. Its first pane
// (ID_SEPARATOR) shows the status-bar prompt of the menu item or button under
// the pointer, and the idle message (string AFX_IDS_IDLEMESSAGE, "Ready")
// otherwise; the other panes are indicators that show their string while their
// state is on (the Caps Lock, Num Lock and Scroll Lock indicators while the
// lock is on, as far as the keys pressed in this program tell).
#pragma once

#include "framework/command_ids.h"
#include "framework/control_bar.h"

#include <vector>

class QLabel;
class QStatusBar;

class CStatusBar : public CControlBar {
 public:
  CStatusBar() = default;
  ~CStatusBar() override;

  // Creates the bar at the bottom of `parent`, which must be a main frame.
  // False when the bar exists already or `parent` is not a main frame.
  bool Create(CFrameWnd* parent, UINT style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // Sets the panes from `ids` in order; false when a pane other than
  // ID_SEPARATOR has no string.
  bool SetIndicators(const UINT* ids, int count);

  int GetCount() const { return static_cast<int>(m_ids.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  // What pane `index` shows now (for an indicator that is off: nothing).
  QString GetPaneText(int index) const;
  // The string of pane `index`: the idle message or the indicator's text.
  QString GetPaneString(int index) const;

  QWidget* GetBarWidget() const override;
  void OnUpdateCmdUI(CFrameWnd* target) override;

 private:
  QStatusBar* m_pBar = nullptr;
  std::vector<UINT> m_ids;
  std::vector<QLabel*> m_panes;
};
