// The pictures in the sizes and depths the resources promise, and the version
// block.
#include <gtest/gtest.h>

#include "framework/picture_resources.h"
#include "framework/version_info.h"

#include <QFile>
#include <QtEndian>

namespace {

// A resource that cannot be opened gives an empty array, which the callers' size checks turn into
// a failure.
QByteArray ReadResource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both formats store their numbers little-endian. Neither helper checks the offset, so callers
// assert the size first.
quint16 Word(const QByteArray& data, int offset) { return qFromLittleEndian<quint16>(data.constData() + offset); }
qint32 Long(const QByteArray& data, int offset) { return qFromLittleEndian<qint32>(data.constData() + offset); }

}  // namespace

TEST(ViewerResources, ToolbarBitmapIsSevenSixteenColourButtonsSideBySide) {
  const QByteArray bmp = ReadResource(QStringLiteral(":/res/bitmaps/128.bmp"));
  // 54 bytes are the 14-byte file header and the 40-byte info header, which contain all the fields
  // read below.
  ASSERT_GE(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  // Seven buttons of 16 pixels each make 112.
  EXPECT_EQ(Long(bmp, 18), 112);  // width
  EXPECT_EQ(Long(bmp, 22), 16);   // height
  EXPECT_EQ(Word(bmp, 28), 4);    // bits per pixel
  EXPECT_EQ(LoadBitmapResource(128).size(), QSize(112, 16));
}

TEST(ViewerResources, IconsHoldThirtyTwoAndSixteenPixelImagesOfSixteenColours) {
  for (const char* path : {":/res/icons/128.ico", ":/res/icons/129.ico"}) {
    SCOPED_TRACE(path);
    const QByteArray ico = ReadResource(QString::fromUtf8(path));
    // An icon file starts with a 6-byte header, whose word at offset 4 is the image count,
    // followed by 16 bytes for each image.
    ASSERT_GE(ico.size(), 6 + 2 * 16);
    ASSERT_EQ(Word(ico, 4), 2);
    for (int entry = 0; entry < 2; ++entry) {
      // Entry 0 starts at byte 6 and entry 1 at byte 22; the 32-pixel image is expected first.
      const int at = 6 + 16 * entry;
      const int size = entry == 0 ? 32 : 16;
      EXPECT_EQ(static_cast<unsigned char>(ico[at]), size);
      EXPECT_EQ(static_cast<unsigned char>(ico[at + 1]), size);
      EXPECT_EQ(static_cast<unsigned char>(ico[at + 2]), 16);  // colours
      EXPECT_EQ(Word(ico, at + 6), 4);                          // bits per pixel
    }
  }
  EXPECT_TRUE(LoadIconResource(128).availableSizes().contains(QSize(32, 32)));
  EXPECT_TRUE(LoadIconResource(129).availableSizes().contains(QSize(16, 16)));
  // An id without an icon gives a null icon.
  EXPECT_TRUE(LoadIconResource(130).isNull());
}

TEST(ViewerResources, VersionBlockHasItsStrings) {
  const VersionInfo version = LoadVersionInfo();
  EXPECT_EQ(version.fileVersion, QStringLiteral("1, 0, 0, 1"));
  EXPECT_EQ(version.productVersion, QStringLiteral("1, 0, 0, 1"));
  // The dotted form is the same version with ", " turned into ".".
  EXPECT_EQ(version.DottedFileVersion(), QStringLiteral("1.0.0.1"));
  EXPECT_EQ(version.fileDescription, QStringLiteral("Pelorin"));
  EXPECT_EQ(version.internalName, QStringLiteral("Pelorin"));
  EXPECT_EQ(version.originalFilename, QStringLiteral("PelorinDemo.exe"));
  EXPECT_EQ(version.productName, QStringLiteral("Pelorin DEMO"));
}
