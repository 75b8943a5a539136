// Opening image files into documents: one sample of every format the viewer reads,
// a path without an extension, files that no decoder accepts, and files that are not
// regular files.
#include "viewer_fixture.h"

#include "zeltran_doc.h"

#include "framework/mdi_child_wnd.h"
#include "image/cx_image.h"
#include "image/format_codes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

TEST_F(ViewerTest, OpensASampleOfEveryFormatInAWindowTitledWithItsName) {
  // One file per extension of the format table; .pbm has no code and is recognised.
  const char* const samples[] = {
      "formats/bmp/rgb24.bmp",          "formats/gif/static_interlaced.gif", "formats/jpeg/hopper.jpg",
      "formats/png/basn2c08.png",       "formats/ico/hopper_mask.ico",       "formats/tiff/palette-1c-8b.tiff",
      "formats/tiff/test_two_ifds.tif", "formats/tga/utc24.tga",             "formats/pcx/indexed8.pcx",
      "formats/wbmp/qt-logo-big.wbmp",  "formats/jp2/file8.jp2",             "formats/jp2/p0_01.j2k",
      "formats/jp2/a1_mono.jpc",        "formats/pgx/c0p0_02.pgx",           "formats/pnm/hopper_8bit.pgm",
      "formats/pnm/hopper_1bit_plain.pbm", "formats/ras/hopper.ras",      "formats/wmf/sample.wmf",
      "formats/emf/drawing.emf",
  };
  ASSERT_TRUE(Start());
  std::size_t windows = 0;
  for (const char* sample : samples) {
    const QString path = TestDataPath(QString::fromUtf8(sample));
    ASSERT_NE(App().OpenDocumentFile(path), nullptr)
        << sample << ": " << (m_messages.empty() ? "" : m_messages.back().text.toStdString());
    ++windows;
    EXPECT_EQ(Children().size(), windows) << sample;
    EXPECT_EQ(ActiveChildTitle(), QFileInfo(path).fileName());
    ASSERT_NE(ActiveDocument()->m_pImage, nullptr);
    EXPECT_TRUE(ActiveDocument()->m_pImage->IsValid()) << sample;
  }
  EXPECT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
}

TEST_F(ViewerTest, APathWithoutAFullStopFailsWithoutAMessage) {
  const QString path = m_dir.filePath(QStringLiteral("scan"));
  ASSERT_FALSE(path.contains(QLatin1Char('.')));
  ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("formats/bmp/pal8.bmp")), path));
  ASSERT_TRUE(Start());
  EXPECT_EQ(App().OpenDocumentFile(path), nullptr);
  Flush();
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ViewerTest, AFileNoDecoderAcceptsShowsTheFirstDecodersErrorAndLeavesNoWindow) {
  // A broken PNG named .bmp: the BMP decoder fails first, then recognition finds PNG,
  // whose decoder fails as well; the user reads what the BMP decoder said.
  const QString misnamed = m_dir.filePath(QStringLiteral("broken.bmp"));
  WriteBytes(misnamed, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  const QString garbage = m_dir.filePath(QStringLiteral("noise.tga"));
  WriteBytes(garbage, QByteArray(64, '\x07'));
  ASSERT_TRUE(Start());

  const struct {
    const QString& path;
    std::uint32_t code;
  } cases[] = {{misnamed, pelorin::imaging::kFormatBmp}, {garbage, pelorin::imaging::kFormatTga}};
  for (const auto& c : cases) {
    m_messages.clear();
    EXPECT_EQ(App().OpenDocumentFile(c.path), nullptr);
    Flush();
    EXPECT_TRUE(Children().empty());
    const pelorin::imaging::CxImage firstAttempt(NativePath(c.path), c.code);
    const pelorin::imaging::CxImage recognised(NativePath(c.path), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QString::fromStdString(firstAttempt.GetLastError()));
    EXPECT_EQ(m_messages[0].type, MB_OK);
    if (c.code == pelorin::imaging::kFormatBmp) {
      EXPECT_NE(firstAttempt.GetLastError(), recognised.GetLastError());
    }
  }
}

// Devices and FIFOs get the framework's box at once and no window; a FIFO without a
// writer must not block the open (the test would hang).
TEST_F(ViewerTest, AFileThatIsNotARegularFileIsRefusedWithAMessage) {
  const QString fifo = m_dir.filePath(QStringLiteral("scan.png"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(Start());
  const struct {
    QString path;
    const char* name;
  } cases[] = {{fifo, "scan.png"}, {QStringLiteral("/dev/zero"), "zero"}, {QStringLiteral("/dev/null"), "null"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_messages.clear();
    EXPECT_EQ(App().OpenDocumentFile(c.path), nullptr);
    Flush();
    EXPECT_TRUE(Children().empty());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("Cannot open the file %1.\nIt is not a regular file (a device, a FIFO "
                                                 "or a socket).")
                                      .arg(QString::fromUtf8(c.name)));
  }
}
