// Menus 128 and 129 item by item, the states their update handlers give, the
// status-bar prompts of their items and the Window menu's list of windows.
#include "viewer_fixture.h"

#include "resource_ids.h"

#include "framework/command_ids.h"
#include "framework/frame_menus.h"
#include "framework/mdi_child_wnd.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <vector>

namespace {

// Texts are written exactly as the actions hold them, with "&" before the mnemonic and a tab
// before the shortcut.
struct ExpectedPopup {
  const char* title;
  std::vector<const char*> items;  // "-" for a separator
};

// The menu bar while no document window is open.
const std::vector<ExpectedPopup> kMenu128 = {
    {"&File", {"&Open...\tCtrl+O", "-", "Recent File", "-", "E&xit"}},
    {"&View", {"&Toolbar", "&Status Bar"}},
    {"&Help", {"&About Pelorin..."}},
};

// The menu bar once a document window is open.
const std::vector<ExpectedPopup> kMenu129 = {
    {"&File", {"&Open...\tCtrl+O", "&Close", "&Save\tCtrl+S", "Save &As...", "-", "Recent File", "-", "E&xit"}},
    {"&Edit", {"&Copy\tCtrl+C", "&Paste\tCtrl+V"}},
    {"&View", {"&Toolbar", "&Status Bar"}},
    {"Color", {"Decrease Color Depth"}},
    {"Remove Rake", {"Remove Rake"}},
    {"&Window", {"&New Window", "&Cascade", "&Tile", "&Arrange Icons"}},
    {"&Help", {"&About Pelorin..."}},
};

// Turns each popup into a list of texts, with "-" for separators, and compares it whole, so a
// missing, extra or misplaced item fails. The ASSERT on the popup count leaves only this helper,
// but it keeps the loop from indexing past the popups that exist.
void ExpectMenu(QMenuBar* bar, const std::vector<ExpectedPopup>& expected) {
  const QList<QAction*> popups = bar->actions();
  ASSERT_EQ(popups.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(expected[index].title);
    EXPECT_EQ(popups[static_cast<qsizetype>(index)]->text(), QString::fromUtf8(expected[index].title));
    QStringList items;
    for (QAction* action : popups[static_cast<qsizetype>(index)]->menu()->actions()) {
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QStringList wanted;
    for (const char* item : expected[index].items) {
      wanted << QString::fromUtf8(item);
    }
    EXPECT_EQ(items, wanted);
  }
}

}  // namespace

TEST_F(ViewerTest, Menu128HasEveryItemInOrder) {
  ASSERT_TRUE(Start());
  ExpectMenu(Frame().menuBar(), kMenu128);
}

TEST_F(ViewerTest, Menu129HasEveryItemInOrder) {
  ASSERT_TRUE(Start());
  // The new document's window is what brings up menu 129.
  Frame().SendCommand(ID_FILE_NEW);
  ExpectMenu(Frame().menuBar(), kMenu129);
}

TEST_F(ViewerTest, ItemStatesFollowTheirUpdateHandlers) {
  ASSERT_TRUE(Start());
  struct Case {
    UINT command;
    bool withoutDocument;
    bool withDocument;
  };
  // Each row gives a command and whether it is enabled before and after a document exists.
  // ID_FILE_NEW makes a document without an image, and the copy, colour depth and rake commands
  // are expected to be disabled in both states. Some commands, such as ID_FILE_PRINT, are on
  // neither menu and are checked through the frame alone.
  const Case cases[] = {
      {ID_FILE_NEW, true, true},           {ID_FILE_OPEN, true, true},
      {ID_FILE_CLOSE, false, true},        {ID_FILE_SAVE, false, true},
      {ID_FILE_SAVE_AS, false, true},      {ID_FILE_PRINT, false, true},
      {ID_EDIT_COPY, false, false},        {ID_EDIT_CUT, false, false},
      {ID_EDIT_PASTE, false, false},       {ID_EDIT_UNDO, false, false},
      {ID_NEXT_PANE, false, false},        {ID_PREV_PANE, false, false},
      {ID_WINDOW_NEW, false, true},        {ID_WINDOW_CASCADE, false, true},
      {ID_WINDOW_TILE_HORZ, false, true},  {ID_WINDOW_ARRANGE, false, true},
      {ID_APP_ABOUT, true, true},          {ID_APP_EXIT, true, true},
      {ID_VIEW_TOOLBAR, true, true},       {ID_VIEW_STATUS_BAR, true, true},
      {ID_DECREASE_COLOR_DEPTH, false, false}, {ID_REMOVE_RAKE, false, false},
  };
  // This pass has to run before ID_FILE_NEW, since the second one covers the state with a
  // document.
  for (const Case& c : cases) {
    EXPECT_EQ(Frame().IsCommandEnabled(c.command), c.withoutDocument) << c.command;
  }
  Frame().SendCommand(ID_FILE_NEW);
  for (const Case& c : cases) {
    EXPECT_EQ(Frame().IsCommandEnabled(c.command), c.withDocument) << c.command;
  }

  // Looked up after ID_FILE_NEW, because the menu without a document has no Edit popup.
  QMenu* edit = Popup(QStringLiteral("&Edit"));
  ASSERT_NE(edit, nullptr);
  // Preparing the popup brings its actions up to date, so the loop sees the states a user would
  // see on opening the menu.
  Frame().GetMenus()->PreparePopup(edit);
  for (QAction* action : edit->actions()) {
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  }
}

TEST_F(ViewerTest, ViewItemsToggleTheBarsWithACheckMark) {
  ASSERT_TRUE(Start());
  QMenu* view = Popup(QStringLiteral("&View"));
  Frame().GetMenus()->PreparePopup(view);
  QAction* toolbar = Item(view, QStringLiteral("&Toolbar"));
  QAction* statusBar = Item(view, QStringLiteral("&Status Bar"));
  EXPECT_TRUE(toolbar->isChecked());
  EXPECT_TRUE(statusBar->isChecked());

  toolbar->trigger();
  // The check mark is read only after the popup is prepared again, so it shows the bar's state and
  // not just what the click did to the action.
  Frame().GetMenus()->PreparePopup(view);
  EXPECT_FALSE(toolbar->isChecked());
  // isHidden tells whether the bar itself was hidden, whereas isVisible would also depend on its
  // parent windows being shown.
  EXPECT_TRUE(Frame().m_wndToolBar.GetBarWidget()->isHidden());
  statusBar->trigger();
  Frame().GetMenus()->PreparePopup(view);
  EXPECT_FALSE(statusBar->isChecked());
  EXPECT_TRUE(Frame().m_wndStatusBar.GetBarWidget()->isHidden());
  toolbar->trigger();
  EXPECT_FALSE(Frame().m_wndToolBar.GetBarWidget()->isHidden());
}

TEST_F(ViewerTest, HoveringAnItemShowsItsPromptAndReadyReturnsAfter) {
  ASSERT_TRUE(Start());
  Frame().SendCommand(ID_FILE_NEW);
  ActivateFrame();
  EXPECT_EQ(Frame().m_wndStatusBar.GetPaneText(0), QStringLiteral("Ready"));
  // The prompt is a text of its own and need not resemble the item: Remove Rake shows "Borders".
  const struct {
    const char* popup;
    const char* item;
    const char* prompt;
  } cases[] = {
      {"Remove Rake", "Remove Rake", "Borders"},
      {"Color", "Decrease Color Depth", "Decrease Color Depth"},
      {"&File", "&Open...\tCtrl+O", "Open an existing document"},
      {"&Window", "&Tile", "Arrange windows as non-overlapping tiles"},
  };
  for (const auto& c : cases) {
    QMenu* popup = Popup(QString::fromUtf8(c.popup));
    ASSERT_NE(popup, nullptr) << c.popup;
    // The popup is opened from the menu bar first and the item highlighted second, as the mouse
    // would do it; highlighting puts the prompt in pane 0, and hiding the popup must bring "Ready"
    // back.
    Frame().menuBar()->setActiveAction(popup->menuAction());
    popup->setActiveAction(Item(popup, QString::fromUtf8(c.item)));
    EXPECT_EQ(Frame().m_wndStatusBar.GetPaneText(0), QString::fromUtf8(c.prompt)) << c.item;
    popup->hide();
    EXPECT_EQ(Frame().m_wndStatusBar.GetPaneText(0), QStringLiteral("Ready"));
  }
}

TEST_F(ViewerTest, StatusBarHasTheMessagePaneAndTheThreeIndicators) {
  ASSERT_TRUE(Start());
  const CStatusBar& bar = Frame().m_wndStatusBar;
  // Pane 0 is the message pane and panes 1 to 3 are the indicators; the count is asserted because
  // the loop reads all four.
  ASSERT_EQ(bar.GetCount(), 4);
  const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  const char* strings[] = {"Ready", "CAP", "NUM", "SCRL"};
  for (int index = 0; index < 4; ++index) {
    EXPECT_EQ(bar.GetItemID(index), ids[index]);
    EXPECT_EQ(bar.GetPaneString(index), QString::fromUtf8(strings[index]));
  }
}

TEST_F(ViewerTest, WindowMenuListsTheOpenWindowsWithTheActiveOneChecked) {
  ASSERT_TRUE(Start());
  Frame().SendCommand(ID_FILE_NEW);
  Frame().SendCommand(ID_FILE_NEW);
  // Opens a second window on the active document, PelorinDEMO2, so its two windows are numbered
  // ":1" and ":2" while PelorinDEMO1 keeps its plain title.
  Frame().SendCommand(ID_WINDOW_NEW);
  EXPECT_EQ(ChildTitles(), (QStringList{QStringLiteral("PelorinDEMO1"), QStringLiteral("PelorinDEMO2:1"),
                                        QStringLiteral("PelorinDEMO2:2")}));
  QMenu* window = Popup(QStringLiteral("&Window"));
  Frame().GetMenus()->PreparePopup(window);
  QStringList listed;
  QAction* first = nullptr;
  for (QAction* action : window->actions()) {
    // Window entries are told from the fixed commands by the digit after "&": "&1 PelorinDEMO1"
    // counts, "&Cascade" does not.
    if (action->text().startsWith(QLatin1Char('&')) && action->text().at(1).isDigit()) {
      // The " *" suffix records the check mark, so a single comparison covers order, titles and
      // which window is active.
      listed << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
      first = first != nullptr ? first : action;
    }
  }
  EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 PelorinDEMO1"), QStringLiteral("&2 PelorinDEMO2:1"),
                                 QStringLiteral("&3 PelorinDEMO2:2 *")}));
  first->trigger();
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("PelorinDEMO1"));

  // Preparing the menu again replaces the list instead of adding to it.
  Frame().GetMenus()->PreparePopup(window);
  // Four fixed commands, one further action and three windows make 8; a list added a second time
  // would give more.
  EXPECT_EQ(window->actions().size(), 4 + 1 + 3);
}
