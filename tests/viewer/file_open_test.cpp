// File Open: the dialog's record (title, filter list, flags), what the filters
// list, and opening a file that is already open.
#include "viewer_fixture.h"

#include "file_open.h"

#include "framework/command_ids.h"
#include "framework/file_dialog.h"

#include <QDir>
#include <QFile>

#include <vector>

TEST_F(ViewerTest, OpenDialogGetsTheTitleFlagsAndFilterListInOrder) {
  ASSERT_TRUE(Start());
  // The record's buffers live only while the dialog runs; the presenter keeps copies.
  std::vector<OPENFILENAME> seen;
  // Filled inside the callback, because the filter block and the first file character are reached
  // through pointers of the record.
  std::vector<FileFilter> filters;
  char16_t firstFileCharacter = u'?';
  ScopedFileDialogPresenter dialogs([&](const OPENFILENAME& ofn, FileDialogKind kind) {
    EXPECT_EQ(kind, FileDialogKind::Open);
    seen.push_back(ofn);
    filters = ParseFilterBlock(ofn.lpstrFilter);
    firstFileCharacter = ofn.lpstrFile[0];
    EXPECT_EQ(QString::fromUtf16(ofn.lpstrTitle), QStringLiteral("Open image file"));
    // An empty answer cancels the dialog, so the test looks at the record without opening
    // anything.
    return QString();
  });
  Frame().SendCommand(ID_FILE_OPEN);
  ASSERT_EQ(seen.size(), 1u);
  // From here on only numbers and null pointers of the copied record are checked; its text was
  // read during the callback.
  const OPENFILENAME& ofn = seen.front();
  EXPECT_EQ(ofn.lStructSize, 76u);
  EXPECT_EQ(ofn.Flags, 0x1804u);
  EXPECT_EQ(ofn.nFilterIndex, 0u);
  EXPECT_EQ(ofn.nMaxFile, 260u);
  EXPECT_EQ(firstFileCharacter, u'\0');
  EXPECT_EQ(ofn.lpstrInitialDir, nullptr);
  EXPECT_EQ(ofn.lpstrDefExt, nullptr);

  const std::vector<std::pair<const char*, QStringList>> expected = {
      {"All Files (*.*)", {"*.*"}},
      {"Windows Bitmap (*.bmp)", {"*.bmp"}},
      {"JPEG - JFIF Compliant (*.jpg)", {"*.jpg"}},
      {"Tagged Image Format TIFF (*.tif;*.tiff)", {"*.tif", "*.tiff"}},
      {"Portable Network Graphics PNG (*.png)", {"*.png"}},
      {"Truevision TARGA TGA (*.tga)", {"*.tga"}},
      {"ZSoft Paintbrush (*.pcx)", {"*.pcx"}},
      {"Kodak Photo CD (*.pcd)", {"*.pcd"}},
      {"Portable Bitmap (*.pbm)", {"*.pbm"}},
      {"Portable Graymap (*.pgm)", {"*.pgm"}},
      {"Portable PixelMap (*.ppm)", {"*ppm"}},
  };
  // The sizes must match before the loop indexes both lists with the same index.
  ASSERT_EQ(filters.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(filters[index].description, QString::fromUtf8(expected[index].first));
    EXPECT_EQ(filters[index].patterns, expected[index].second);
  }
  // The description already carries its own parenthesised patterns; the Qt form appends them once
  // more, separated by spaces instead of semicolons.
  EXPECT_EQ(ToQtNameFilter(filters[3]), QStringLiteral("Tagged Image Format TIFF (*.tif;*.tiff) (*.tif *.tiff)"));
}

TEST_F(ViewerTest, GraymapFilterListsTheFilesEndingInPgm) {
  // Only a.pgm may match: dpgm lacks the dot, e.pgm.bak has the extension in the middle, and the
  // other two have different extensions.
  for (const char* name : {"a.pgm", "b.png", "c.ppm", "dpgm", "e.pgm.bak"}) {
    QFile file(m_dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const std::vector<FileFilter> filters = ParseFilterBlock(kImageFileFilter);
  // Index 9 below is the tenth filter, the graymap one, so at least ten entries are needed.
  ASSERT_GE(filters.size(), 10u);
  EXPECT_EQ(QDir(m_dir.path()).entryList(filters[9].patterns, QDir::Files), QStringList{QStringLiteral("a.pgm")});
}

TEST_F(ViewerTest, ChoosingAnOpenFileAgainActivatesItsWindow) {
  const QString first = MakeImageFile(QStringLiteral("first.png"));
  const QString second = MakeImageFile(QStringLiteral("second.png"));
  ASSERT_TRUE(Start());
  // One answer is taken for each of the four File Open commands below, so the list must stay as
  // long as their number. The third names first.png through "/./": the spelling differs from the
  // first answer, yet it has to be recognised as the same file. The last, empty one is the cancel.
  QStringList answers = {first, second, m_dir.path() + QStringLiteral("/./first.png"), QString()};
  ScopedFileDialogPresenter dialogs([&](const OPENFILENAME&, FileDialogKind) { return answers.takeFirst(); });

  Frame().SendCommand(ID_FILE_OPEN);
  Frame().SendCommand(ID_FILE_OPEN);
  EXPECT_EQ(ChildTitles(), (QStringList{QStringLiteral("first.png"), QStringLiteral("second.png")}));
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("second.png"));

  // With a document window active the command travels the same way.
  Frame().SendCommand(ID_FILE_OPEN);
  EXPECT_EQ(ChildTitles(), (QStringList{QStringLiteral("first.png"), QStringLiteral("second.png")}));
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("first.png"));

  // Cancelling does nothing.
  Frame().SendCommand(ID_FILE_OPEN);
  EXPECT_EQ(Children().size(), 2u);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ViewerTest, APathLongerThanTheBufferIsNotOpened) {
  ASSERT_TRUE(Start());
  // 300 characters cannot fit the 260 that the record gives as nMaxFile. The expected outcome is
  // the same as for a cancel: no window and no message.
  ScopedFileDialogPresenter dialogs([&](const OPENFILENAME&, FileDialogKind) { return QString(300, QLatin1Char('x')); });
  Frame().SendCommand(ID_FILE_OPEN);
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(m_messages.empty());
}
