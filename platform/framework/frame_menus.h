// The main frame's menu bar: menus built from menu resources, the switch between
// the frame's own menu and a document template's menu, and the parts the
// framework fills in itself each time a popup opens:
//   - the recent-file list in place of the item with command ID_FILE_MRU_FILE1
//     (the item itself shows, grayed, while the list is empty);
//   - the list of open document windows at the end of the popup that holds the
//     Window commands;
//   - every item's enabled and checked state from its update handlers.
// Every item's status-bar prompt is the first field of its command's string.
#pragma once

#include "framework/win_types.h"

#include <QObject>

#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QStyle;
class CMDIFrameWnd;

class FrameMenus : public QObject {
 public:
  FrameMenus(CMDIFrameWnd* frame, QMenuBar* bar);

  // Builds menu `id` (once); false when the resource is missing or malformed.
  bool Load(UINT id);
  // Shows menu `id` in the bar unless it already is; it must have been loaded.
  void Show(UINT id);
  UINT GetShownMenuId() const { return m_shown; }

  // The popups of the menu shown, in bar order.
  std::vector<QMenu*> GetPopups() const;
  // Brings `popup` up to date as when it opens.
  void PreparePopup(QMenu* popup);

 private:
  QMenu* BuildPopup(const struct MenuItem& item, QWidget* parent);
  void FillRecentFiles(QMenu* popup);
  void FillWindowList(QMenu* popup);
  void UpdateStates(QMenu* popup);

  CMDIFrameWnd* m_pFrame;
  QMenuBar* m_pBar;
  QStyle* m_pStyle;  // shared by the popups
  std::map<UINT, std::vector<QMenu*>> m_menus;
  UINT m_shown = 0;
  std::map<QMenu*, std::vector<QAction*>> m_added;  // items the framework put into a popup
};
