// Saving images: Save As writes the format its extension names, Save asks for a name
// only where the document has no file, and a save that fails says so and leaves the
// file on disk as it was.
#include "viewer_fixture.h"

#include "resource_ids.h"
#include "zeltran_doc.h"

#include "framework/command_ids.h"
#include "framework/file_dialog.h"
#include "image/cx_image.h"
#include "image/raster_access.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

using pelorin::imaging::CxImage;
using pelorin::imaging::Raster;

namespace {

QByteArray ReadAll(const QString& path) {
  // A file that cannot be opened reads as empty, so callers that need a real file check for
  // content as well.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Compression field (tag 259) of a TIFF file's first directory, or nothing.
std::optional<unsigned> TiffCompression(const QByteArray& bytes) {
  // The header takes 8 bytes: the byte order mark, a magic number, and at offset 4 the position of
  // the first directory.
  if (bytes.size() < 8) return std::nullopt;
  const bool little = bytes.startsWith("II");
  // The cast through unsigned char matters where char is signed: a byte of 0xFF would otherwise
  // widen to a huge number and spoil the shifts.
  const auto byteAt = [&](qsizetype at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])); };
  const auto u16 = [&](qsizetype at) {
    // Bytes 03 01 give 0x0103 = 259 in a little-endian file; a big-endian one stores the same tag
    // as 01 03.
    return little ? byteAt(at) | byteAt(at + 1) << 8 : byteAt(at) << 8 | byteAt(at + 1);
  };
  const auto u32 = [&](qsizetype at) {
    return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
  };
  const qsizetype directory = u32(4);
  if (directory + 2 > bytes.size()) return std::nullopt;
  const unsigned entries = u16(directory);
  // A directory is a 2-byte count followed by 12-byte entries. The bound stops before an entry
  // that the file cuts short, whatever the count claims.
  for (unsigned i = 0; i < entries && directory + 2 + 12 * (i + 1) <= bytes.size(); ++i) {
    const qsizetype entry = directory + 2 + 12 * static_cast<qsizetype>(i);
    // The value sits 8 bytes into the entry, after tag, type and count. Compression is a 16-bit
    // value stored at the start of that field, so u16 reads it in either byte order.
    if (u16(entry) == 259) return u16(entry + 8);
  }
  return std::nullopt;
}

// Depth is not compared, so a file that reads back with another bit depth still matches if its
// colours agree.
bool SamePixels(const Raster& a, const Raster& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::int32_t y = 0; y < a.height; ++y)
    for (std::int32_t x = 0; x < a.width; ++x)
      if (!(PixelColour(a, x, y) == PixelColour(b, x, y))) return false;
  return true;
}

}  // namespace

// Supplies a document that has no file yet and a scripted Save As dialog. The members below hold
// what the latest dialog was given, except m_saveDialogs, which counts them all.
class SaveTest : public ViewerTest {
 protected:
  // Opens an 8-bit picture and makes its "Mono Image", the active document.
  void OpenMonoImage() {
    // At 1 bit, 33 pixels fill four bytes and one bit of a fifth, so the formats have to cope with
    // rows that do not end on a byte boundary.
    ASSERT_TRUE(Start({WriteImageFile(QStringLiteral("grey.bmp"), PatternRaster(33, 17, 8))}));
    Frame().SendCommand(ID_DECREASE_COLOR_DEPTH);
    ASSERT_EQ(ActiveChildTitle(), QStringLiteral("Mono Image"));
  }

  // Answers the Save As dialog with the paths given, one per dialog, recording each
  // record's filter list and initial name.
  std::unique_ptr<ScopedFileDialogPresenter> AnswerSaveAs(QStringList answers) {
    // The presenter answers only while the returned object lives, so the caller has to keep it.
    // Its callback reads m_answers through this, which lets a test replace the answers later.
    m_answers = std::move(answers);
    return std::make_unique<ScopedFileDialogPresenter>([this](const OPENFILENAME& ofn, FileDialogKind kind) {
      EXPECT_EQ(kind, FileDialogKind::SaveAs);
      ++m_saveDialogs;
      m_filters = ParseFilterBlock(ofn.lpstrFilter);
      m_initialName = QString::fromUtf16(ofn.lpstrFile);
      // The default extension may be null in the record, and that case is kept as an empty string.
      m_defaultExtension = ofn.lpstrDefExt != nullptr ? QString::fromUtf16(ofn.lpstrDefExt) : QString();
      m_flags = ofn.Flags;
      return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
  }

  QStringList m_answers;
  int m_saveDialogs = 0;
  std::vector<FileFilter> m_filters;
  QString m_initialName;
  QString m_defaultExtension;
  UINT m_flags = 0;
};

TEST_F(SaveTest, SaveAsWritesTheFormatOfTheChosenExtension) {
  OpenMonoImage();
  const Raster& mono = ActiveDocument()->m_pImage->GetRaster();
  const struct {
    const char* name;
    // A null magic selects the TIFF branch, which checks the compression instead of the first
    // bytes.
    const char* magic;
    bool lossless;
  } cases[] = {
      {"out.png", "\x89PNG", true}, {"out.bmp", "BM", true},   {"out.tif", nullptr, true},
      {"out.pbm", "P4", true},      {"out.jpg", "\xFF\xD8", false},
  };
  for (const auto& c : cases) {
    const QString path = m_dir.filePath(QString::fromUtf8(c.name));
    const auto dialogs = AnswerSaveAs({path});
    Frame().SendCommand(ID_FILE_SAVE_AS);
    ASSERT_TRUE(m_messages.empty()) << c.name << ": " << m_messages.front().text.toStdString();
    const QByteArray bytes = ReadAll(path);
    if (c.magic != nullptr) {
      EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
    } else {
      EXPECT_EQ(TiffCompression(bytes), 4u) << "a 1-bit TIFF is written with Group 4";
    }
    // Code 0 has the format recognised from the content, so a file written in another format than
    // its extension names would not go unnoticed by the checks on its first bytes and pixels.
    const CxImage reread(QFile::encodeName(path).toStdString(), 0);
    ASSERT_TRUE(reread.IsValid()) << c.name << ": " << reread.GetLastError();
    EXPECT_EQ(reread.GetWidth(), 33u);
    EXPECT_EQ(reread.GetHeight(), 17u);
    // JPEG changes pixel values, so only its size is compared.
    if (c.lossless) {
      EXPECT_TRUE(SamePixels(reread.GetRaster(), mono)) << c.name;
    }
    EXPECT_EQ(ActiveChildTitle(), QString::fromUtf8(c.name));
  }

  // Each Save As starts from the document's file, the one saved before.
  EXPECT_EQ(m_initialName, QFileInfo(m_dir.filePath(QStringLiteral("out.pbm"))).absoluteFilePath());
  // These values come from the fifth dialog, the one for out.jpg. The default stays png although
  // the document was out.pbm at that moment.
  EXPECT_EQ(m_defaultExtension, QStringLiteral("png"));
  EXPECT_NE(m_flags & OFN_OVERWRITEPROMPT, 0u);
  ASSERT_EQ(m_filters.size(), 5u);
  const QStringList patterns[] = {{"*.png"}, {"*.bmp"}, {"*.tif", "*.tiff"}, {"*.pbm", "*.pgm", "*.ppm", "*.pnm"},
                                  {"*.jpg", "*.jpeg"}};
  const QString descriptions[] = {
      "Portable Network Graphics PNG (*.png)", "Windows Bitmap (*.bmp)", "Tagged Image Format TIFF (*.tif;*.tiff)",
      "Portable Anymap (*.pbm;*.pgm;*.ppm;*.pnm)", "JPEG - JFIF Compliant (*.jpg;*.jpeg)"};
  for (std::size_t i = 0; i < m_filters.size(); ++i) {
    EXPECT_EQ(m_filters[i].patterns, patterns[i]);
    EXPECT_EQ(m_filters[i].description, descriptions[i]);
  }
}

TEST_F(SaveTest, SaveAsksForANameOnlyWhereTheDocumentHasNoFile) {
  OpenMonoImage();
  const QString path = m_dir.filePath(QStringLiteral("mono.png"));
  const auto dialogs = AnswerSaveAs({path});
  Frame().SendCommand(ID_FILE_SAVE);
  EXPECT_EQ(m_saveDialogs, 1);
  EXPECT_EQ(m_initialName, QStringLiteral("Mono Image"));
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("mono.png"));
  const QByteArray saved = ReadAll(path);
  // Without this, a missing file would read as empty both times and the comparison after the
  // second Save would prove nothing.
  EXPECT_FALSE(saved.isEmpty());

  // The document now shows what its file holds: Save has nothing to do.
  Frame().SendCommand(ID_FILE_SAVE);
  EXPECT_EQ(m_saveDialogs, 1);
  EXPECT_EQ(ReadAll(path), saved);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(SaveTest, AFailedSaveSaysSoAndLeavesTheFileAsItWas) {
  OpenMonoImage();
  // GIF is not among the five formats offered for saving, so this target fails for its format,
  // while the second one fails for its folder. The inner block closes the file, which puts the
  // earlier content on disk before the save is tried.
  const QString existing = m_dir.filePath(QStringLiteral("old.gif"));
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a earlier content");
  }
  const QString missingFolder = m_dir.filePath(QStringLiteral("missing/new.png"));
  const auto dialogs = AnswerSaveAs({existing, missingFolder});
  for (const QString& target : {existing, missingFolder}) {
    // Cleared in each pass, so the single message counted belongs to this attempt.
    m_messages.clear();
    Frame().SendCommand(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].text.contains(QFileInfo(target).fileName())) << m_messages[0].text.toStdString();
    // The document must not take the name of a file that was never written.
    EXPECT_EQ(ActiveChildTitle(), QStringLiteral("Mono Image"));
  }
  EXPECT_EQ(ReadAll(existing), QByteArray("GIF89a earlier content"));
  EXPECT_FALSE(QFileInfo::exists(missingFolder));

  // A document without an image has nothing to write.
  Frame().SendCommand(ID_FILE_NEW);
  // Cleared after the new document is made, so that only the save can account for the message.
  m_messages.clear();
  const QString nothing = m_dir.filePath(QStringLiteral("nothing.png"));
  // The presenter from above is still in place and picks up this new answer.
  m_answers = {nothing};
  Frame().SendCommand(ID_FILE_SAVE_AS);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_TRUE(m_messages[0].text.contains(QStringLiteral("no image")));
  EXPECT_FALSE(QFileInfo::exists(nothing));
}
