// Pages that are not one scanned image: drawn by the registered renderer as a viewer
// shows them, and written back so that they show the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "pdf/page_renderer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"
#include "support/pdf_test_files.h"
#include "support/raw_pdf.h"
#ifdef PELORIN_PDF_RENDERING
#include "pdf/render/poppler_page_renderer.h"
#endif

namespace pelorin::test {
namespace {

#ifdef PELORIN_PDF_RENDERING
// Left, top, right and bottom of the pixels darker than mid grey.
std::array<int, 4> InkBounds(const imaging::Raster& image) {
  std::array<int, 4> bounds{image.width, image.height, -1, -1};
  for (std::int32_t y = 0; y < image.height; ++y)
    for (std::int32_t x = 0; x < image.width; ++x) {
      const imaging::RgbQuad c = Shown(image, x, y);
      if (c.red + c.green + c.blue >= 3 * 128) continue;
      bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x), std::max(bounds[3], y)};
    }
  return bounds;
}
#endif

std::string VectorPage(const std::string& pageKeys) {
  return RawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R " + pageKeys + " /Contents 4 0 R >>",
                 StreamObject("<<", "0 g 30 40 100 2 re f 60 20 3 50 re f BT /F1 12 Tf ET")});
}

TEST(PdfPageRendering, APageOfDrawingsIsRefusedWithoutARendererAndDrawnAsShownWithOne) {
  PdfFolder folder;
  const std::string path = folder.Write("vector.pdf", VectorPage("/MediaBox [0 0 200 100] /CropBox [10 10 190 90] /Rotate 90"));
  pdf::RegisterPageRenderer(nullptr);
  {
    const pdf::PdfDocument document(path);
    EXPECT_NE(document.Page(0, 144, 144).decoded.error.find("cannot draw PDF pages"), std::string::npos);
  }
#ifdef PELORIN_PDF_RENDERING
  pdf::RegisterPopplerPageRenderer();
  const pdf::PdfDocument document(path);
  const pdf::ReadPage page = document.Page(0, 144, 144);
  ASSERT_TRUE(page.decoded.ok()) << page.decoded.error;
  // The crop box, 180 x 80 points, turned a quarter, at 2 pixels a point.
  EXPECT_EQ(page.decoded.image.width, 160);
  EXPECT_EQ(page.decoded.image.height, 360);
  EXPECT_EQ(page.quarterTurns, 0);

  const imaging::EncodeResult written = pdf::WritePagePdf(page.decoded.image, page.layout);
  ASSERT_TRUE(written.ok()) << written.error;
  const pdf::PdfDocument again(folder.Write("again.pdf", std::string(written.bytes.begin(), written.bytes.end())));
  const pdf::ReadPage single = again.Page(0, 144, 144);
  ASSERT_TRUE(single.decoded.ok()) << single.decoded.error;
  EXPECT_EQ(single.layout.rotate, 90);
  // Read back as its one image, turned upright: the ink where the drawing had it.
  const imaging::Raster upright = pdf::Turned(single.decoded.image, single.quarterTurns);
  EXPECT_EQ(InkBounds(upright), InkBounds(page.decoded.image));
  pdf::RegisterPageRenderer(nullptr);
#endif
}

}  // namespace
}  // namespace pelorin::test
