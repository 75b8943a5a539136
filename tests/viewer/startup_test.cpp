// Start-up as the command line asks: nothing, a file, a file that is missing,
// and File New from the keyboard.
#include "viewer_fixture.h"

#include "resource_ids.h"

#include "framework/command_ids.h"
#include "framework/mdi_child_wnd.h"

#include <QTest>

#include <vector>

// Runs the whole viewer in the test process and checks what a user would see after start-up and
// after opening and closing document windows. Each test calls Start first, because Frame and
// Children reach through the application object it creates. Key clicks or commands then go to the
// main frame, and the results are read back as window titles, menu ids and enabled toolbar
// commands. Message boxes land in m_messages, so a refused start can be checked without a dialog.
TEST_F(ViewerTest, StartsWithoutArgumentsWithMenu128AndNoDocumentWindow) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_EQ(Frame().GetMenuId(), IDR_MAINFRAME);
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelorin DEMO"));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(EnabledToolbarButtons(), (std::vector<UINT>{ID_FILE_OPEN, ID_APP_ABOUT}));
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ViewerTest, StartsWithAFileNameOpenInItsWindow) {
  const QString path = MakeImageFile(QStringLiteral("page.png"));
  ASSERT_TRUE(Start({path}));
  EXPECT_EQ(ChildTitles(), QStringList{QStringLiteral("page.png")});
  EXPECT_TRUE(Children().front()->isVisible());
  EXPECT_EQ(Frame().GetMenuId(), IDR_PELORTYPE);
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelorin DEMO - page.png"));
  EXPECT_EQ(EnabledToolbarButtons(), (std::vector<UINT>{ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, ID_APP_ABOUT}));
}

TEST_F(ViewerTest, AMissingFileOnTheCommandLineFailsStartUpAfterAMessage) {
  EXPECT_FALSE(Start({m_dir.filePath(QStringLiteral("missing.png"))}));
  // Asserted, since the next line indexes the first message and must not run on an empty list.
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_TRUE(m_messages[0].text.contains(QStringLiteral("missing.png")));
}

TEST_F(ViewerTest, CtrlNOpensNumberedUntitledDocuments) {
  ASSERT_TRUE(Start());
  ActivateFrame();
  QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(ChildTitles(), QStringList{QStringLiteral("PelorinDEMO1")});
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelorin DEMO - PelorinDEMO1"));
  QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(ChildTitles(), (QStringList{QStringLiteral("PelorinDEMO1"), QStringLiteral("PelorinDEMO2")}));
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("PelorinDEMO2"));
}

TEST_F(ViewerTest, MenuReturnsTo128WhenTheLastDocumentWindowCloses) {
  ASSERT_TRUE(Start());
  Frame().SendCommand(ID_FILE_NEW);
  Frame().SendCommand(ID_FILE_NEW);
  EXPECT_EQ(Frame().GetMenuId(), IDR_PELORTYPE);
  // Close acts on the active window, the second one, so PelorinDEMO1 is left and the document menu
  // has to stay.
  Frame().SendCommand(ID_FILE_CLOSE);
  Flush();
  EXPECT_EQ(ChildTitles(), QStringList{QStringLiteral("PelorinDEMO1")});
  EXPECT_EQ(Frame().GetMenuId(), IDR_PELORTYPE);
  // The last window is closed through the widget itself, so the menu must also change back without
  // a close command.
  Children().front()->close();
  Flush();
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(Frame().GetMenuId(), IDR_MAINFRAME);
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelorin DEMO"));
  EXPECT_EQ(EnabledToolbarButtons(), (std::vector<UINT>{ID_FILE_OPEN, ID_APP_ABOUT}));
}

TEST_F(ViewerTest, ExitClosesTheMainWindow) {
  ASSERT_TRUE(Start());
  Frame().SendCommand(ID_FILE_NEW);
  Frame().SendCommand(ID_APP_EXIT);
  // There is no Flush here: the frame must be hidden and the child list empty as soon as the
  // command returns.
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_TRUE(Children().empty());
}

TEST_F(ViewerTest, MainTitleNamesTheActiveDocumentAlsoWhenMaximised) {
  ASSERT_TRUE(Start());
  Frame().SendCommand(ID_FILE_NEW);
  Children().front()->showMaximized();
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelorin DEMO - [PelorinDEMO1]"));
  // A document opened while another is maximised must show the brackets too. It becomes the last
  // child, which is why back() is restored below.
  Frame().SendCommand(ID_FILE_NEW);
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelorin DEMO - [PelorinDEMO2]"));
  Children().back()->showNormal();
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelorin DEMO - PelorinDEMO2"));
}
