/*
 * Draws a document's image in a scrolling window or on a printer, and sizes the window around it.
 * OnDraw serves both outputs and branches on the device context. A change in the document arrives
 * through OnUpdate, which takes over the image's size as the scroll size, refits the frame for a
 * new image and then hands on to the base class. The image is read from the document at each use
 * and not kept here, so a repaint combines the document's current pixels with the scroll size of
 * the last update.
 */
#include "zeltran_view.h"

#include "buffered_dc.h"
#include "zeltran_doc.h"

#include "framework/command_ids.h"
#include "framework/frame_wnd.h"
#include "framework/mdi_frame_wnd.h"
#include "framework/win_app.h"
#include "image/draw/cx_image_draw.h"

#include <algorithm>
#include <cstdint>

using pelorin::imaging::CxImage;

namespace {

const MessageMapEntry<CZELTRANView> kViewMessageMap[] = {
    {ID_FILE_PRINT, ID_FILE_PRINT, &CView::OnFilePrint, nullptr},
    {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_DIRECT, &CView::OnFilePrint, nullptr},
};

constexpr COLORREF kHatchColour = RGB(191, 191, 191);
// The hatch pattern repeats every 8 pixels.
constexpr int kHatchPeriod = 8;
// Where the printed image's top-left corner lies, in device pixels from the
// printable area's top-left corner.
constexpr int kPrintMargin = 100;
// What the fitted frame keeps free inside the MDI area's right and bottom edges.
constexpr int kFitMargin = 12;
// The view's sunken edge on each side (WS_EX_CLIENTEDGE of the child frame).
constexpr int kClientEdges = 4;

constexpr pelorin::imaging::RgbQuad kWhite{255, 255, 255, 0};

// `dots` image pixels at `imageDpi` in device pixels at `deviceDpi`, truncated;
// unsigned and 64 bits wide, so that no product of a size and a resolution wraps.
int PrintedLength(std::uint32_t dots, int deviceDpi, long imageDpi) {
  // For example, 2480 dots at 300 dpi on a 600 dpi printer give 2480 * 600 / 300 = 4960.
  const std::uint64_t length =
      std::uint64_t{dots} * static_cast<std::uint32_t>(deviceDpi) / static_cast<std::uint64_t>(imageDpi);
  // The cap leaves room for the margin, so that kPrintMargin plus the length still fits an int.
  return static_cast<int>(std::min<std::uint64_t>(length, INT32_MAX - kPrintMargin));
}

}  // namespace

CZELTRANView::CZELTRANView() {
  SetScrollSizes(MM_TEXT, CSize(0, 0), sizeDefault, sizeDefault);
  m_brHatch.CreateHatchBrush(HS_DIAGCROSS, kHatchColour);
}

// The cast is unchecked, so this view must only be attached to a CZELTRANDoc; a null document
// stays null, and the callers test for it.
CZELTRANDoc* CZELTRANView::GetDocument() const { return static_cast<CZELTRANDoc*>(CScrollView::GetDocument()); }

bool CZELTRANView::DispatchMessageMap(UINT id, CCmdUI* ui) {
  return DispatchThroughMap(this, kViewMessageMap, id, ui) || CScrollView::DispatchMessageMap(id, ui);
}

void CZELTRANView::OnDraw(CDC* dc) {
  if (dc->IsPrinting()) {
    DrawOnPrinter(dc);
  } else {
    DrawOnScreen(dc);
  }
}

void CZELTRANView::DrawOnScreen(CDC* dc) {
  CBufferedDC surface(dc);
  if (!m_brHatch.IsEmpty()) {
    CRect background;
    GetClientRect(&background);
    const CSize total = GetTotalSize();
    background.right = std::max(background.Width(), total.cx);
    background.bottom = std::max(background.Height(), total.cy);
    // The hatch must move with the image when the view scrolls, so its origin follows logical (0,
    // 0). If that point maps to device x -13, the origin is -13 % 8 = -5, the same phase as 3. A
    // new origin applies to a brush selected afterwards, hence the order: unrealize, set the
    // origin, select.
    m_brHatch.UnrealizeObject();
    CPoint origin(0, 0);
    surface.LPtoDP(&origin);
    surface.SetBrushOrg(origin.x % kHatchPeriod, origin.y % kHatchPeriod);
    CBrush* previous = surface.SelectObject(&m_brHatch);
    surface.FillRect(background, nullptr);
    // The brush outlives this surface, so it must not stay selected in it.
    surface.SelectObject(previous);
  }
  const CZELTRANDoc* document = GetDocument();
  if (document != nullptr && document->m_pImage != nullptr) {
    pelorin::imaging::Draw(*document->m_pImage, surface.GetPainter(), 0, 0, -1, -1, nullptr, false);
  }
}

void CZELTRANView::DrawOnPrinter(CDC* dc) {
  const CZELTRANDoc* document = GetDocument();
  if (document == nullptr || document->m_pImage == nullptr || !document->m_pImage->IsValid()) {
    return;
  }
  const CxImage& image = *document->m_pImage;
  const int width = PrintedLength(image.GetWidth(), dc->GetDeviceCaps(LOGPIXELSX), image.GetXDPI());
  const int height = PrintedLength(image.GetHeight(), dc->GetDeviceCaps(LOGPIXELSY), image.GetYDPI());

  // The steps below change palette and pixels, so they work on a copy and the document's image
  // stays as it is on screen.
  CxImage copy(0);
  if (!copy.Copy(image, true, true, true)) {
    return;
  }
  if (copy.GetTransIndex() >= 0) {
    copy.SetPaletteColor(static_cast<std::uint8_t>(copy.GetTransIndex()), kWhite);
  }
  // The colour has to be set before AlphaStrip, which blends translucent pixels against it.
  copy.SetTransColor(kWhite);
  copy.AlphaStrip();
  pelorin::imaging::Stretch(copy, dc->GetPainter(), QRect(kPrintMargin, kPrintMargin, width, height),
                            pelorin::imaging::kSrcCopy);
}

void CZELTRANView::SizeToImage() {
  const CZELTRANDoc* document = GetDocument();
  if (document != nullptr && document->m_pImage != nullptr) {
    const CxImage& image = *document->m_pImage;
    SetScrollSizes(MM_TEXT, CSize(static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight())),
                   sizeDefault, sizeDefault);
  }
}

void CZELTRANView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  // The scroll size comes first, so that resizing the frame already meets the new image's size.
  SizeToImage();
  if (hint == HINT_IMAGE_CHANGED) {
    FitFrameToImage();
  }
  CScrollView::OnUpdate(sender, hint, hintObject);
}

void CZELTRANView::FitFrameToImage() {
  CFrameWnd* frame = GetParentFrame();
  CMDIFrameWnd* main = AfxGetMainWnd();
  const CZELTRANDoc* document = GetDocument();
  if (frame == nullptr || main == nullptr || document == nullptr || document->m_pImage == nullptr ||
      frame->IsIconic() || frame->IsZoomed()) {
    return;
  }
  CRect area;
  main->GetMDIClientRect(&area);
  CRect frameWindow;
  frame->GetWindowRect(&frameWindow);
  CRect frameClient;
  frame->GetClientRect(&frameClient);

  // The limit applies to the whole frame, so that its title bar and its buttons stay
  // inside the area; the frame is never narrower than its own borders.
  const auto fitted = [](std::int64_t image, std::int64_t decoration, std::int64_t available) {
    // With 20 pixels of decoration and 888 available, an image 800 wide gives 820, one 1200 wide
    // gives 888; if only -7 were available, the result would be 20.
    return static_cast<int>(std::max(decoration, std::min(image + decoration, available)));
  };
  const int frameWidth = fitted(document->m_pImage->GetWidth(),
                                std::int64_t{frameWindow.Width()} - frameClient.Width() + kClientEdges,
                                std::int64_t{area.right} - frameWindow.left - kFitMargin);
  const int frameHeight = fitted(document->m_pImage->GetHeight(),
                                 std::int64_t{frameWindow.Height()} - frameClient.Height() + kClientEdges,
                                 std::int64_t{area.bottom} - frameWindow.top - kFitMargin);
  // SWP_NOMOVE makes the zero position ignored; the available space was measured from the present
  // top-left corner, which therefore has to stay.
  frame->SetWindowPos(nullptr, 0, 0, frameWidth, frameHeight, SWP_NOZORDER | SWP_NOMOVE);
}

bool CZELTRANView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// Nothing is prepared here, because DrawOnPrinter builds and drops its copy within each call.
void CZELTRANView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CZELTRANView::OnEndPrinting(CDC*, CPrintInfo*) {}
