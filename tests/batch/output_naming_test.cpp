/*
 * Checks the names and formats derived for cleaned files, overlays and later pages. A
 * parameterised table covers cleaned files, where the input path, an optional folder and an
 * optional format together decide the result; two plain tests cover the rest.
 */
#include "batch/output_naming.h"

#include <gtest/gtest.h>

#include "pdf/pdf_format.h"

namespace pelorin::batch {
namespace {

// An empty folder means beside the input, and an empty format means that the input's own extension
// decides.
struct NamingCase {
  const char* input;
  const char* folder;
  std::optional<FileFormat> format;
  const char* cleaned;
  FileFormat cleanedFormat;
};

class CleanedNames : public testing::TestWithParam<NamingCase> {};

TEST_P(CleanedNames, FollowTheInput) {
  const NamingCase& c = GetParam();
  const OutputTarget target = CleanedTargetFor(c.input, c.folder, c.format);
  EXPECT_EQ(target.path, c.cleaned);
  EXPECT_EQ(target.format, c.cleanedFormat);
}

// A writable extension is kept as spelled, so scan.TIF stays .TIF, while jpg falls back to png and
// pgm becomes pbm. A requested format brings its standard extension. The dot in a.v2/page belongs
// to the folder and the one in .hidden starts the name, so neither begins an extension, and /out/
// gains no second slash.
INSTANTIATE_TEST_SUITE_P(
    OutputNaming, CleanedNames,
    testing::Values(NamingCase{"scan.png", "", std::nullopt, "scan-clean.png", imaging::kFormatPng},
                    NamingCase{"in/scan.TIF", "", std::nullopt, "in/scan-clean.TIF", imaging::kFormatTiff},
                    NamingCase{"in/scan.tiff", "out", std::nullopt, "out/scan-clean.tiff", imaging::kFormatTiff},
                    NamingCase{"photo.jpg", "", std::nullopt, "photo-clean.png", imaging::kFormatPng},
                    NamingCase{"grey.pgm", "", std::nullopt, "grey-clean.pbm", imaging::kFormatPnm},
                    NamingCase{"a.v2/page", "", std::nullopt, "a.v2/page-clean.png", imaging::kFormatPng},
                    NamingCase{"/abs/.hidden", "", std::nullopt, "/abs/.hidden-clean.png", imaging::kFormatPng},
                    NamingCase{"scan.png", "/out/", imaging::kFormatTiff, "/out/scan-clean.tif", imaging::kFormatTiff},
                    NamingCase{"scan.tif", "", imaging::kFormatBmp, "scan-clean.bmp", imaging::kFormatBmp},
                    NamingCase{"in/scan.PDF", "", std::nullopt, "in/scan-clean.PDF", pdf::kPdfFormatCode},
                    NamingCase{"pages.tif", "", pdf::kPdfFormatCode, "pages-clean.pdf", pdf::kPdfFormatCode}));

// The overlay is PNG whatever the input's format, here a TIFF.
TEST(OutputNaming, OverlaysArePngBesideTheInputOrInTheFolder) {
  EXPECT_EQ(OverlayTargetFor("in/scan.tif", "").path, "in/scan-diff.png");
  EXPECT_EQ(OverlayTargetFor("in/scan.tif", "diffs").path, "diffs/scan-diff.png");
  EXPECT_EQ(OverlayTargetFor("in/scan.tif", "").format, imaging::kFormatPng);
}

// Page indexes start at 0 and the numbers in names at 1, so index 11 gives -p12, and the first
// page keeps the plain name. With no extension the number goes at the end, even when the folder
// has a dot.
TEST(OutputNaming, LaterPagesGetANumberBeforeTheExtension) {
  EXPECT_EQ(PagePath("a-clean.png", 0), "a-clean.png");
  EXPECT_EQ(PagePath("a-clean.png", 1), "a-clean-p2.png");
  EXPECT_EQ(PagePath("dir.d/a-clean.png", 11), "dir.d/a-clean-p12.png");
  EXPECT_EQ(PagePath("dir.d/out", 2), "dir.d/out-p3");
}

}  // namespace
}  // namespace pelorin::batch
