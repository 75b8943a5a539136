// The document's commands: which one is enabled for which bit depth, Decrease Color
// Depth into a "Mono Image", and Remove Rake through the engine into a "Remove rake
// image", with every global memory handle given back.
#include "viewer_fixture.h"

#include "engine_run_failure.h"
#include "resource_ids.h"
#include "zeltran_doc.h"
#include "zeltran_view.h"

#include "formgen/dib_handoff.h"
#include "formgen/form_page.h"
#include "framework/print_info.h"
#include "image/cx_image.h"
#include "image/raster_access.h"
#include "pelorin.h"

#include <QImage>

#include <memory>

using pelorin::imaging::CxImage;
using pelorin::imaging::Raster;
using pelorin::imaging::RgbQuad;

namespace {

// True when both rasters have the same size and depth and show the same colour at
// every pixel.
bool SamePicture(const Raster& a, const Raster& b) {
  // Comparing the sizes first keeps the loops inside both rasters. Colours are compared rather
  // than stored pixel values, so two palettes in a different order can still match.
  if (a.width != b.width || a.height != b.height || a.bpp != b.bpp) return false;
  for (std::int32_t y = 0; y < a.height; ++y)
    for (std::int32_t x = 0; x < a.width; ++x)
      if (!(PixelColour(a, x, y) == PixelColour(b, x, y))) return false;
  return true;
}

std::int64_t CountBlack(const Raster& raster) {
  std::int64_t black = 0;
  for (std::int32_t y = 0; y < raster.height; ++y)
    for (std::int32_t x = 0; x < raster.width; ++x) black += PixelColour(raster, x, y) == RgbQuad{0, 0, 0, 0};
  return black;
}

// What the engine returns for `image`, called in the documented order.
std::unique_ptr<CxImage> EngineResult(const CxImage& image) {
  // The input handle belongs to this function and is freed only after PL_Done, so the context does
  // not outlive the memory it ran on. The result is read into the new image before it goes back to
  // the engine through its own destroy call, not through GlobalFree.
  HGLOBAL input = image.CopyToHandle();
  EngineContext* context = PL_Init();
  EXPECT_EQ(PL_Run(context, input, nullptr), PL_OK);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  auto cleaned = std::make_unique<CxImage>(0);
  EXPECT_TRUE(cleaned->CreateFromHANDLE(result));
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(input);
  return cleaned;
}

}  // namespace

// Adds a page with real form content to the viewer fixture, for the test that needs the engine to
// find something to remove.
class FormPageTest : public ViewerTest {
 protected:
  // A generated A5 form page at 150 dpi, 1 bit, written as a BMP file.
  QString WriteFormPage() {
    pelorin::formgen::PageOptions options;
    // The paper size is in millimetres: at 150 dpi, 148 x 210 comes to about 874 x 1240 pixels.
    options.paper = {"a5", 148.0, 210.0};
    options.dpi = 150;
    options.seed = 11;
    const pelorin::formgen::GeneratedPage generated = pelorin::formgen::GenerateFormPage(options);
    HGLOBAL dib = pelorin::formgen::MakePackedDib(generated.page, options.dpi);
    CxImage page(0);
    EXPECT_TRUE(page.CreateFromHANDLE(dib));
    // Freed here, so this handle is not among those the test counts later.
    GlobalFree(dib);
    return WriteImageFile(QStringLiteral("form.bmp"), page.GetRaster());
  }
};

TEST_F(ViewerTest, ExactlyOneCommandIsEnabledByTheImagesBitDepth) {
  ASSERT_TRUE(Start());
  // The earlier documents stay open, so each pass also shows that the commands follow the active
  // document and not the first one.
  for (const int bpp : {1, 4, 8, 24}) {
    const QString path = WriteImageFile(QStringLiteral("depth%1.bmp").arg(bpp), PatternRaster(9, 5, bpp));
    ASSERT_NE(App().OpenDocumentFile(path), nullptr);
    ASSERT_EQ(ActiveDocument()->m_pImage->GetBpp(), bpp);
    EXPECT_EQ(Frame().IsCommandEnabled(ID_DECREASE_COLOR_DEPTH), bpp != 1) << bpp;
    EXPECT_EQ(Frame().IsCommandEnabled(ID_REMOVE_RAKE), bpp == 1) << bpp;
  }
}

TEST_F(ViewerTest, DecreaseColorDepthOpensAOneBitMonoImageAndLeavesTheSourceAlone) {
  ASSERT_TRUE(Start());
  for (const int bpp : {4, 8, 24}) {
    const QString path = WriteImageFile(QStringLiteral("colour%1.bmp").arg(bpp), PatternRaster(21, 13, bpp));
    CZELTRANDoc* source = static_cast<CZELTRANDoc*>(App().OpenDocumentFile(path));
    ASSERT_NE(source, nullptr);
    // A copy, not a reference, so that a change to the source's pixels would show in the
    // comparison after the command.
    const Raster before = source->m_pImage->GetRaster();
    // Counted anew in each pass, because the windows of earlier depths are still open.
    const std::size_t windows = Children().size();

    Frame().SendCommand(ID_DECREASE_COLOR_DEPTH);
    ASSERT_EQ(Children().size(), windows + 1);
    EXPECT_EQ(ActiveChildTitle(), QStringLiteral("Mono Image"));
    const Raster& mono = ActiveDocument()->m_pImage->GetRaster();
    ASSERT_EQ(mono.bpp, 1);
    ASSERT_EQ(mono.width, before.width);
    ASSERT_EQ(mono.height, before.height);
    for (std::int32_t y = 0; y < mono.height; ++y) {
      for (std::int32_t x = 0; x < mono.width; ++x) {
        const RgbQuad c = PixelColour(before, x, y);
        // The expected colour is whichever of black and white is nearer by squared distance. For
        // (100, 150, 130) that is 49400 to black and 50675 to white, so black. A tie cannot
        // happen: it would need the three channels to add up to 382.5.
        const int toBlack = c.red * c.red + c.green * c.green + c.blue * c.blue;
        const int toWhite = (255 - c.red) * (255 - c.red) + (255 - c.green) * (255 - c.green) +
                            (255 - c.blue) * (255 - c.blue);
        const RgbQuad expected = toBlack <= toWhite ? RgbQuad{0, 0, 0, 0} : RgbQuad{255, 255, 255, 0};
        ASSERT_EQ(PixelColour(mono, x, y), expected) << bpp << " bits, pixel " << x << "," << y;
      }
    }
    EXPECT_TRUE(SamePicture(source->m_pImage->GetRaster(), before));
    EXPECT_EQ(source->GetTitle(), QStringLiteral("colour%1.bmp").arg(bpp));
  }
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(FormPageTest, RemoveRakeOpensWhatTheEngineReturnsAndGivesBackEveryHandle) {
  const QString path = WriteFormPage();
  ASSERT_TRUE(Start());
  auto* source = static_cast<CZELTRANDoc*>(App().OpenDocumentFile(path));
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->m_pImage->GetXDPI(), 150);
  const Raster before = source->m_pImage->GetRaster();
  // Taken after the document is open, so only what the command itself allocates can change the
  // count.
  const std::size_t handles = GlobalLiveHandleCount();

  Frame().SendCommand(ID_REMOVE_RAKE);
  // Checked before EngineResult runs, which allocates handles of its own.
  EXPECT_EQ(GlobalLiveHandleCount(), handles);
  ASSERT_EQ(Children().size(), 2u);
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("Remove rake image"));
  const CxImage& cleaned = *ActiveDocument()->m_pImage;

  // A second, direct run on the same source gives the reference. The command must show exactly the
  // engine's picture, not merely a cleaner one.
  const std::unique_ptr<CxImage> expected = EngineResult(*source->m_pImage);
  EXPECT_TRUE(SamePicture(cleaned.GetRaster(), expected->GetRaster()));
  EXPECT_LT(CountBlack(cleaned.GetRaster()), CountBlack(before));  // the rakes are gone
  EXPECT_EQ(cleaned.GetXDPI(), 96);  // the engine's result carries no resolution
  EXPECT_EQ(cleaned.GetYDPI(), 96);
  EXPECT_TRUE(SamePicture(source->m_pImage->GetRaster(), before));
  // Its result is 1 bit again, so only Remove Rake is offered on it.
  EXPECT_TRUE(Frame().IsCommandEnabled(ID_REMOVE_RAKE));
  EXPECT_FALSE(Frame().IsCommandEnabled(ID_DECREASE_COLOR_DEPTH));
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ViewerTest, AnEngineRunWithoutResultOpensNoWindowAndShowsNothing) {
  const QString path = WriteImageFile(QStringLiteral("mono.bmp"), PatternRaster(64, 40, 1));
  ASSERT_TRUE(Start({path}));
  const std::size_t handles = GlobalLiveHandleCount();
  const int runs = EngineRunCount();
  {
    // The forced failure lasts only for this block. The run counter then proves that the command
    // reached the engine, since a command that did nothing would also open no window.
    ScopedEngineRunFailure failure;
    Frame().SendCommand(ID_REMOVE_RAKE);
  }
  EXPECT_EQ(EngineRunCount(), runs + 1);
  EXPECT_EQ(Children().size(), 1u);
  EXPECT_EQ(ActiveChildTitle(), QStringLiteral("mono.bmp"));
  EXPECT_EQ(GlobalLiveHandleCount(), handles);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ViewerTest, ARemoveRakeImagePrintsAtNinetySixDotsPerInch) {
  // The source is 300 dpi on purpose. Printed at that resolution, 64 x 40 pixels would cover only
  // 128 x 80 printer pixels, so the checks below can tell the two apart.
  ASSERT_TRUE(Start({WriteImageFile(QStringLiteral("fine.bmp"), PatternRaster(64, 40, 1, 300))}));
  Frame().SendCommand(ID_REMOVE_RAKE);
  ASSERT_EQ(ActiveChildTitle(), QStringLiteral("Remove rake image"));
  QImage page(600, 400, QImage::Format_RGB32);
  // QImage keeps its resolution per metre: 600 / 0.0254 is about 23622.
  page.setDotsPerMeterX(23622);  // 600 dots per inch
  page.setDotsPerMeterY(23622);
  // Qt::darkGray is (128, 128, 128), the paper value below, and marks every pixel that printing
  // did not touch.
  page.fill(Qt::darkGray);
  CPrintInfo info;
  ASSERT_TRUE(ActiveView()->PrintPages(&page, &info));
  // 64 x 40 pixels at 96 dpi cover 400 x 250 printer pixels from (100, 100).
  const QRgb paper = qRgb(128, 128, 128);
  // The first two points are opposite corners of the printed area, 100 + 400 - 1 = 499 and 100 +
  // 250 - 1 = 349. The other four lie one pixel beyond its right, bottom, left and top edges.
  EXPECT_NE(page.pixel(100, 100), paper);
  EXPECT_NE(page.pixel(499, 349), paper);
  EXPECT_EQ(page.pixel(500, 349), paper);
  EXPECT_EQ(page.pixel(499, 350), paper);
  EXPECT_EQ(page.pixel(99, 100), paper);
  EXPECT_EQ(page.pixel(100, 99), paper);
}
