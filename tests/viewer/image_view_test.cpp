// The image view: the picture at one pixel per image pixel over the cross-hatch, a
// scrolled view repainted in pieces, the child frame fitted to a new image, and the
// image printed at its physical size.
#include "viewer_fixture.h"

#include "resource_ids.h"
#include "zeltran_doc.h"
#include "zeltran_view.h"

#include "framework/doc_template.h"
#include "framework/mdi_child_wnd.h"
#include "framework/print_info.h"
#include "image/cx_image.h"
#include "image/raster_access.h"

#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QScrollBar>

#include <memory>
#include <vector>

using pelorin::imaging::CxImage;
using pelorin::imaging::Raster;
using pelorin::imaging::RgbQuad;

namespace {

QRgb Opaque(RgbQuad colour) { return qRgb(colour.red, colour.green, colour.blue); }

// The background the view paints, anchored to its logical origin: `size` device
// pixels seen from logical `origin`.
QImage ReferenceHatch(QSize size, QPoint origin) {
  QImage hatch(size, QImage::Format_RGB32);
  hatch.fill(Qt::white);
  QPainter painter(&hatch);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(Qt::white);
  painter.translate(-origin);
  painter.fillRect(QRect(origin, size), QBrush(QColor(191, 191, 191), Qt::DiagCrossPattern));
  return hatch;
}

// What the view draws into a device of `size` when it repaints the device areas
// `pieces`, one after the other, as its paint event does.
QImage Repaint(CZELTRANView* view, QSize size, std::initializer_list<QRect> pieces) {
  QImage surface(size, QImage::Format_RGB32);
  surface.fill(Qt::black);
  QPainter painter(&surface);
  for (const QRect& piece : pieces) {
    CDC dc;
    dc.AttachPainter(&painter, &surface, false);
    view->OnPrepareDC(&dc);
    dc.SetDeviceClip(piece);
    view->OnDraw(&dc);
  }
  return surface;
}

// The source pixels that destination pixel `d` may show when `sourceSize` pixels are
// stretched over `destinationSize`: the one under its centre, and the one before
// when the centre falls on the border between two.
std::vector<int> NearestSources(int d, int destinationSize, int sourceSize) {
  const int centre = (2 * d + 1) * sourceSize;
  const int nearest = centre / (2 * destinationSize);
  if (centre % (2 * destinationSize) == 0 && nearest > 0) return {nearest, nearest - 1};
  return {nearest};
}

// An 8-bit picture whose palette index 0 is transparent.
Raster WithTransparentIndex(std::int32_t width, std::int32_t height) {
  Raster raster = PatternRaster(width, height, 8);
  raster.transparentIndex = 0;
  return raster;
}

// The active frame of an image too large for the main window reaches, title bar and
// borders included, to 12 pixels inside the MDI area's right and bottom edges, and the
// area needs no scroll bars for it.
void ExpectActiveFrameFillsTheAreaToItsMargin(CMainFrame& main) {
  CRect area;
  main.GetMDIClientRect(&area);
  CRect frameWindow;
  main.MDIGetActive()->GetWindowRect(&frameWindow);
  EXPECT_EQ(frameWindow.right, area.right - 12);
  EXPECT_EQ(frameWindow.bottom, area.bottom - 12);
  EXPECT_FALSE(main.GetMDIClient()->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(main.GetMDIClient()->verticalScrollBar()->isVisible());
}

}  // namespace

class ImageViewTest : public ViewerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    Frame().resize(1000, 800);
    ActivateFrame();
  }

  // A new document window given `raster` the way the commands give theirs.
  CZELTRANDoc* ShowImage(const Raster& raster) {
    auto* document = static_cast<CZELTRANDoc*>(App().m_pDocTemplate->OpenDocumentFile(QString(), true));
    EXPECT_NE(document, nullptr);
    document->m_pImage = std::make_unique<CxImage>(raster);
    document->UpdateAllViews(nullptr, HINT_IMAGE_CHANGED, nullptr);
    return document;
  }

  CRect ChildClientRect() {
    CRect client;
    Frame().MDIGetActive()->GetClientRect(&client);
    return client;
  }
};

TEST_F(ImageViewTest, ShowsTheImageOverTheHatchThatFillsTheRestAndShowsThroughIt) {
  const Raster raster = WithTransparentIndex(40, 30);
  ShowImage(raster);
  CMDIChildWnd* child = Frame().MDIGetActive();
  child->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
  CZELTRANView* view = ActiveView();
  const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage hatch = ReferenceHatch(shown.size(), QPoint(0, 0));
  ASSERT_GT(shown.width(), 100);
  ASSERT_GT(shown.height(), 60);
  int hatchThroughImage = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const bool inImage = x < raster.width && y < raster.height;
      const bool transparent = inImage && pelorin::imaging::PixelIndex(raster, x, y) == 0;
      hatchThroughImage += transparent ? 1 : 0;
      const QRgb expected = inImage && !transparent ? Opaque(PixelColour(raster, x, y)) : hatch.pixel(x, y);
      ASSERT_EQ(shown.pixel(x, y), expected) << "at " << x << "," << y;
    }
  }
  EXPECT_GT(hatchThroughImage, 0);
  EXPECT_NE(hatch.pixel(0, 0), hatch.pixel(1, 0));
}

TEST_F(ImageViewTest, APartialRepaintOfAScrolledViewLinesUpWithTheHatchAroundIt) {
  ShowImage(WithTransparentIndex(700, 600));
  Frame().MDIGetActive()->SetWindowPos(nullptr, 0, 0, 260, 210, SWP_NOZORDER | SWP_NOMOVE);
  CZELTRANView* view = ActiveView();
  view->ScrollToPosition(CPoint(37, 53));
  ASSERT_EQ(view->GetScrollPosition(), CPoint(37, 53));
  const QSize size = view->viewport()->size();

  const QImage whole = Repaint(view, size, {QRect(QPoint(0, 0), size)});
  // After a scroll only the uncovered strips are painted again.
  const QImage pieces = Repaint(view, size, {QRect(0, 0, 13, size.height()), QRect(13, 0, size.width(), 29),
                                             QRect(13, 29, size.width(), size.height())});
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), whole);

  // Where the image is transparent, the hatch is the one anchored to logical (0, 0).
  const Raster& raster = ActiveDocument()->m_pImage->GetRaster();
  const QImage hatch = ReferenceHatch(size, QPoint(37, 53));
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      if (pelorin::imaging::PixelIndex(raster, x + 37, y + 53) == 0) {
        ASSERT_EQ(whole.pixel(x, y), hatch.pixel(x, y)) << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(ImageViewTest, TheChildFrameFitsTheImageAsFarAsTheMainWindowAllows) {
  // An opened file gets its image while its frame is still hidden, a command's new
  // document once its frame is shown: both fit.
  ASSERT_NE(App().OpenDocumentFile(WriteImageFile(QStringLiteral("fit.bmp"), PatternRaster(200, 100, 24))), nullptr);
  EXPECT_EQ(ChildClientRect(), CRect(0, 0, 204, 104));
  EXPECT_EQ(ActiveView()->viewport()->size(), QSize(200, 100));
  ShowImage(PatternRaster(200, 100, 24));
  EXPECT_EQ(ChildClientRect(), CRect(0, 0, 204, 104));
  EXPECT_EQ(ActiveView()->viewport()->size(), QSize(200, 100));

  ShowImage(PatternRaster(3000, 2000, 1));
  ExpectActiveFrameFillsTheAreaToItsMargin(Frame());
  EXPECT_EQ(ActiveView()->GetTotalSize(), CSize(3000, 2000));

  // Minimised and maximised frames keep their size when their document gets an image.
  for (const int state : {SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED}) {
    CZELTRANDoc* document = ShowImage(PatternRaster(10, 10, 8));
    CMDIChildWnd* frame = Frame().MDIGetActive();
    frame->ShowWindow(state);
    const QRect before = frame->geometry();
    document->m_pImage = std::make_unique<CxImage>(PatternRaster(320, 240, 8));
    document->UpdateAllViews(nullptr, HINT_IMAGE_CHANGED, nullptr);
    EXPECT_EQ(frame->geometry(), before) << state;
    EXPECT_EQ(frame->IsIconic(), state == SW_SHOWMINIMIZED);
    EXPECT_EQ(frame->IsZoomed(), state == SW_SHOWMAXIMIZED);
    frame->ShowWindow(SW_RESTORE);
  }
}

// A file named on the command line gets its image before the main window first shows:
// its frame fits the area the window shows with, below the menu bar and the tool bar.
TEST_F(ViewerTest, AFileOpenedAtStartUpFitsTheAreaTheMainWindowShowsWith) {
  ASSERT_TRUE(Start({WriteImageFile(QStringLiteral("large.bmp"), PatternRaster(3000, 2000, 1))}));
  ActivateFrame();
  ASSERT_NE(Frame().MDIGetActive(), nullptr);
  ExpectActiveFrameFillsTheAreaToItsMargin(Frame());
}

TEST_F(ImageViewTest, PrintsTheImageAtItsPhysicalSizeWithTransparentPartsWhite) {
  const struct {
    const char* name;
    double dpi;
    std::int32_t width;
    std::int32_t height;
  } cases[] = {{"96 dpi", 96, 40, 30}, {"300 dpi", 300, 250, 130}};
  for (const auto& c : cases) {
    Raster raster = WithTransparentIndex(c.width, c.height);
    raster.xdpi = c.dpi;
    raster.ydpi = c.dpi;
    ShowImage(raster);
    QImage page(1000, 800, QImage::Format_RGB32);
    page.setDotsPerMeterX(23622);  // 600 dots per inch
    page.setDotsPerMeterY(23622);
    page.fill(Qt::darkGray);
    CPrintInfo info;
    ASSERT_TRUE(ActiveView()->PrintPages(&page, &info)) << c.name;

    const int width = static_cast<int>(c.width * 600 / static_cast<int>(c.dpi));
    const int height = static_cast<int>(c.height * 600 / static_cast<int>(c.dpi));
    for (int y = 95; y < 100 + height + 5; ++y) {
      for (int x = 95; x < 100 + width + 5; ++x) {
        if (x < 100 || x >= 100 + width || y < 100 || y >= 100 + height) {
          ASSERT_EQ(page.pixel(x, y), qRgb(128, 128, 128)) << c.name << " at " << x << "," << y;
          continue;
        }
        const auto printed = [&](std::int32_t sx, std::int32_t sy) {
          const QRgb colour = pelorin::imaging::PixelIndex(raster, sx, sy) == 0 ? qRgb(255, 255, 255)
                                                                                : Opaque(PixelColour(raster, sx, sy));
          return page.pixel(x, y) == colour;
        };
        bool shown = false;
        for (const int sx : NearestSources(x - 100, width, c.width))
          for (const int sy : NearestSources(y - 100, height, c.height)) shown = shown || printed(sx, sy);
        ASSERT_TRUE(shown) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ImageViewTest, ADocumentWithoutAnImageShowsTheHatchAndPrintsNothing) {
  Frame().SendCommand(ID_FILE_NEW);
  CZELTRANView* view = ActiveView();
  EXPECT_EQ(view->GetTotalSize(), CSize(0, 0));
  const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, ReferenceHatch(shown.size(), QPoint(0, 0)));

  QImage page(400, 400, QImage::Format_RGB32);
  page.fill(Qt::darkGray);
  const QImage blank = page;
  CPrintInfo info;
  ASSERT_TRUE(view->PrintPages(&page, &info));
  EXPECT_EQ(page, blank);
}
