// Toolbar 128 (buttons, order, tooltips, prompts) and accelerator table 128:
// keys whose command is answered act, the others do nothing.
#include "viewer_fixture.h"

#include "framework/command_ids.h"
#include "framework/file_dialog.h"
#include "framework/printer_choice.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <vector>

// Checks the toolbar and the keyboard as two ways to the same commands, and that saving an
// unchanged document leaves its file alone. Scoped presenters stand in for the file and printer
// dialogs and count how often they are asked for, so a command shows itself as a counter going up.
// Each presenter is installed before the commands it has to catch. Keys also need ActivateFrame
// first, while SendCommand and a button's trigger do not go through the keyboard.
TEST_F(ViewerTest, ToolbarButtonsComeInOrderWithTheirTooltipsAndPrompts) {
  ASSERT_TRUE(Start());
  const CToolBar& toolbar = Frame().m_wndToolBar;
  const struct {
    UINT command;
    const char* tip;
    const char* prompt;
  } buttons[] = {
      {ID_FILE_OPEN, "Open", "Open an existing document"},
      {ID_FILE_SAVE, "Save", "Save the active document"},
      {ID_SEPARATOR, nullptr, nullptr},
      {ID_EDIT_CUT, "Cut", "Cut the selection and put it on the Clipboard"},
      {ID_EDIT_COPY, "Copy", "Copy the selection and put it on the Clipboard"},
      {ID_EDIT_PASTE, "Paste", "Insert Clipboard contents"},
      {ID_SEPARATOR, nullptr, nullptr},
      {ID_FILE_PRINT, "Print", "Print the active document"},
      {ID_SEPARATOR, nullptr, nullptr},
      {ID_APP_ABOUT, "About", "Display program information, version number and copyright"},
  };
  // Asserted because the loop reads the table by toolbar position: seven buttons and three
  // separators make ten rows.
  ASSERT_EQ(toolbar.GetCount(), 10);
  for (int index = 0; index < 10; ++index) {
    const auto& expected = buttons[index];
    EXPECT_EQ(toolbar.GetItemID(index), expected.command);
    // Separator rows hold null texts and share one id, so there is no button to look up by
    // command.
    if (expected.command == ID_SEPARATOR) {
      continue;
    }
    QAction* button = toolbar.GetButton(expected.command);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected.tip));
    EXPECT_EQ(button->statusTip(), QString::fromUtf8(expected.prompt));
    EXPECT_EQ(button->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
  }
  EXPECT_EQ(toolbar.GetToolBarCtrl()->iconSize(), QSize(16, 16));
  EXPECT_TRUE(toolbar.GetToolBarCtrl()->isMovable());

  int dialogs = 0;
  ScopedFileDialogPresenter presenter([&](const OPENFILENAME&, FileDialogKind) {
    ++dialogs;
    return QString();
  });
  // An idle pass brings the buttons' enabled states up to date before one is triggered.
  App().OnIdle(0);
  toolbar.GetButton(ID_FILE_OPEN)->trigger();
  EXPECT_EQ(dialogs, 1);
}

TEST_F(ViewerTest, AcceleratorsSendTheirCommandsAndUnansweredOnesDoNothing) {
  ASSERT_TRUE(Start());
  int openDialogs = 0;
  int saveDialogs = 0;
  int printJobs = 0;
  ScopedFileDialogPresenter dialogs([&](const OPENFILENAME&, FileDialogKind kind) {
    // The conditional yields the counter itself, so one increment serves both kinds; whatever is
    // not Open counts as a save.
    ++(kind == FileDialogKind::Open ? openDialogs : saveDialogs);
    return QString();
  });
  // Answers Cancelled, so printJobs counts requests for a printer, not finished jobs.
  ScopedPrinterChooser printers([&](QPrinter&, const PrinterRequest&) {
    ++printJobs;
    return PrinterChoice::Cancelled;
  });
  ActivateFrame();

  QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(openDialogs, 1);
  // Without a document window, Save and Print are not answered.
  QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(&Frame(), Qt::Key_P, Qt::ControlModifier);
  // Neither counter can go down, so a sum of zero proves that both are zero.
  EXPECT_EQ(saveDialogs + printJobs, 0);

  QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(Children().size(), 1u);
  QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(openDialogs, 2);
  // The document came from File New and has no file yet, so Save has to ask for a name. The last
  // test covers a document that has one.
  QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saveDialogs, 1);
  QTest::keyClick(&Frame(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printJobs, 1);

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } unanswered[] = {
      {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Backspace, Qt::AltModifier}, {Qt::Key_X, Qt::ControlModifier},
      {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier},     {Qt::Key_Insert, Qt::ControlModifier},
      {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ShiftModifier},  {Qt::Key_F6, Qt::NoModifier},
      {Qt::Key_F6, Qt::ShiftModifier},
  };
  // These keys are sent while a document window is open, so their silence is not due to the lack
  // of one.
  for (const auto& keys : unanswered) {
    QTest::keyClick(&Frame(), keys.key, keys.modifiers);
  }
  EXPECT_EQ(ChildTitles(), QStringList{QStringLiteral("PelorinDEMO1")});
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("PelorinDEMO1"));
  // Two opens, one save and one print make four; a dialog raised by one of the keys above would
  // push the sum higher.
  EXPECT_EQ(openDialogs + saveDialogs + printJobs, 4);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ViewerTest, SavingADocumentReadFromAFileKeepsTheFileIntact) {
  const QString path = WriteImageFile(QStringLiteral("kept.bmp"), PatternRaster(12, 7, 24));
  QFile original(path);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // The bytes are kept from before the viewer starts, so the final comparison covers the whole
  // file, headers included, and not just the picture.
  const QByteArray before = original.readAll();
  original.close();
  ASSERT_TRUE(Start({path}));
  int saveDialogs = 0;
  ScopedFileDialogPresenter dialogs([&](const OPENFILENAME&, FileDialogKind) {
    ++saveDialogs;
    return QString();
  });
  Frame().SendCommand(ID_FILE_SAVE);
  // The document already has a path, so Save must neither ask for a name nor complain.
  EXPECT_EQ(saveDialogs, 0);
  EXPECT_TRUE(m_messages.empty());
  // Opened afresh so that reading starts at the first byte and sees what is on disk after the
  // command.
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before);
}
