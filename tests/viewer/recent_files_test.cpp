// The recent-file list: kept across two starts under the company key, shown in
// the File menu in place of "Recent File", and opened from there.
#include "viewer_fixture.h"

#include "framework/command_ids.h"
#include "framework/frame_menus.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>

namespace {

// Returns all visible items of the menu, not just the recent files: "Open" comes first, the recent
// files start at index 1 and "Exit" is last.
QStringList RecentItems(QMenu* file) {
  QStringList items;
  for (QAction* action : file->actions()) {
    if (action->isVisible() && !action->isSeparator()) {
      items << action->text();
    }
  }
  return items;
}

}  // namespace

TEST_F(ViewerTest, RecentFilesSurviveARestartNewestFirst) {
  QStringList paths;
  // One file more than the list keeps, so the oldest, 1.png, has to drop out.
  for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png"}) {
    paths << MakeImageFile(QString::fromUtf8(name));
  }
  ASSERT_TRUE(Start());
  QMenu* file = Popup(QStringLiteral("&File"));
  Frame().GetMenus()->PreparePopup(file);
  // With no recent files the placeholder item stays, disabled.
  EXPECT_EQ(RecentItems(file), (QStringList{QStringLiteral("&Open...\tCtrl+O"), QStringLiteral("Recent File"),
                                            QStringLiteral("E&xit")}));
  EXPECT_FALSE(Item(file, QStringLiteral("Recent File"))->isEnabled());
  for (const QString& path : paths) {
    ASSERT_NE(App().OpenDocumentFile(path), nullptr);
  }
  // Activating a window that is already open leaves the list as it is.
  ASSERT_NE(App().OpenDocumentFile(paths[1]), nullptr);
  Stop();

  QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Local AppWizard-Generated Applications"),
                   QStringLiteral("Pelorin DEMO"));
  // File1 holds the newest entry, here 5.png.
  EXPECT_EQ(stored.value(QStringLiteral("Recent File List/File1")).toString(), paths[4]);

  ASSERT_TRUE(Start());
  // Five files were opened and four remain, newest first: 5, 4, 3, 2. 2.png was activated again
  // last and still stands at the end.
  ASSERT_EQ(App().m_pRecentFileList->GetCount(), 4);
  EXPECT_EQ(App().m_pRecentFileList->GetPath(0), paths[4]);
  EXPECT_EQ(App().m_pRecentFileList->GetPath(1), paths[3]);
  EXPECT_EQ(App().m_pRecentFileList->GetPath(2), paths[2]);
  EXPECT_EQ(App().m_pRecentFileList->GetPath(3), paths[1]);

  // The restart built a new main window, so the popup has to be looked up again; the earlier
  // pointer belonged to the stopped one.
  file = Popup(QStringLiteral("&File"));
  Frame().GetMenus()->PreparePopup(file);
  const QStringList items = RecentItems(file);
  // "Open", four recent files and "Exit" make six.
  ASSERT_EQ(items.size(), 6);
  EXPECT_TRUE(items[1].startsWith(QStringLiteral("&1 ")) && items[1].endsWith(QStringLiteral("5.png"))) << items[1].toStdString();
  EXPECT_TRUE(items[4].startsWith(QStringLiteral("&4 ")) && items[4].endsWith(QStringLiteral("2.png")));
  EXPECT_EQ(Item(file, items[1])->statusTip(), QStringLiteral("Open this document"));

  // Opening an entry brings it to the front.
  Item(file, items[3])->trigger();
  // Only this window is open, as the restart did not bring back the earlier ones. items[3] is the
  // third recent file, 3.png.
  EXPECT_EQ(ChildTitles(), QStringList{QStringLiteral("3.png")});
  Frame().GetMenus()->PreparePopup(file);
  EXPECT_TRUE(RecentItems(file)[1].endsWith(QStringLiteral("3.png")));
}

TEST_F(ViewerTest, ARecentFileThatNoLongerOpensLeavesTheList) {
  const QString path = MakeImageFile(QStringLiteral("gone.png"));
  ASSERT_TRUE(Start({path}));
  ASSERT_TRUE(QFile::remove(path));
  // The window has to be closed first: while it is open, choosing the file would merely activate
  // it and never touch the missing file.
  Frame().SendCommand(ID_FILE_CLOSE);
  Flush();
  Frame().SendCommand(ID_FILE_MRU_FILE1);
  // The failed open gives one message, removes the entry and leaves no window behind.
  EXPECT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(App().m_pRecentFileList->GetCount(), 0);
  EXPECT_TRUE(Children().empty());
}
