/*
 * Checks how spellings become format codes and how codes answer questions about extensions, page
 * capacity and writing. One table drives both lookups, because a format name and a file extension
 * do not accept the same words.
 */
#include "batch/file_format.h"

#include <gtest/gtest.h>

#include "pdf/pdf_format.h"

namespace pelorin::batch {
namespace {

TEST(FileFormat, TheToolWritesTheFormatsThatHoldOneBitPages) {
  // An empty optional means that the lookup must refuse the spelling.
  struct Case {
    const char* spelling;
    std::optional<FileFormat> asName;       // -f
    std::optional<FileFormat> asExtension;  // -o, --diff
  };
  const Case cases[] = {
      {"tif", imaging::kFormatTiff, imaging::kFormatTiff}, {"TIFF", imaging::kFormatTiff, imaging::kFormatTiff},
      {"png", imaging::kFormatPng, imaging::kFormatPng},   {"Bmp", imaging::kFormatBmp, imaging::kFormatBmp},
      {"pbm", imaging::kFormatPnm, imaging::kFormatPnm},   {"pgm", std::nullopt, imaging::kFormatPnm},
      {"ppm", std::nullopt, imaging::kFormatPnm},          {"jpg", std::nullopt, std::nullopt},
      {"gif", std::nullopt, std::nullopt},                 {"", std::nullopt, std::nullopt},
      {"PDF", pdf::kPdfFormatCode, pdf::kPdfFormatCode},
  };
  // Letter case is ignored, as TIFF and Bmp show. The words pgm and ppm pass as extensions but not
  // as names, while jpg and gif fail both ways.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatForName(c.spelling), c.asName) << c.spelling;
    EXPECT_EQ(FormatForExtension(c.spelling), c.asExtension) << c.spelling;
  }
  // The second argument picks among the PNM extensions, 1 giving pbm and 24 giving ppm; TIFF and
  // PDF keep one extension at 24.
  EXPECT_EQ(StandardExtension(imaging::kFormatPnm, 1), "pbm");
  EXPECT_EQ(StandardExtension(imaging::kFormatPnm, 24), "ppm");
  EXPECT_EQ(StandardExtension(imaging::kFormatTiff, 24), "tif");
  EXPECT_TRUE(HoldsSeveralPages(imaging::kFormatTiff));
  EXPECT_FALSE(HoldsSeveralPages(imaging::kFormatPng));
  EXPECT_FALSE(IsWritableFormat(imaging::kFormatJpeg));
  EXPECT_FALSE(IsWritableFormat(0));
  EXPECT_EQ(StandardExtension(pdf::kPdfFormatCode, 24), "pdf");
  // Holding several pages and joining page files are separate properties: PDF has both, TIFF only
  // the first.
  EXPECT_TRUE(HoldsSeveralPages(pdf::kPdfFormatCode) && JoinsPageFiles(pdf::kPdfFormatCode));
  EXPECT_FALSE(JoinsPageFiles(imaging::kFormatTiff));
}

}  // namespace
}  // namespace pelorin::batch
