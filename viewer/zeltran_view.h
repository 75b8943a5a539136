// CZELTRANView: shows the image of a CZELTRANDoc at one device pixel per image pixel
// from the view's top-left corner, over a light grey diagonal cross-hatch that also
// fills the window right of and below the image and shows through its transparent
// parts. Each repaint is composed off screen (CBufferedDC) and copied in one piece.
// The view scrolls when the image is larger than the window; when its document
// receives an image it fits its child frame to the image as far as the main window
// allows; and it prints the image at its physical size, taken from the image's
// resolution.
#pragma once

#include "framework/scroll_view.h"

class CZELTRANDoc;

class CZELTRANView : public CScrollView {
 public:
  // Scroll size 0 x 0 until the document has an image; creates the hatch brush.
  CZELTRANView();

  CZELTRANDoc* GetDocument() const;

  // On screen: the hatch and the image through an off-screen surface over the clip
  // box. On a printer: the image alone, at its physical size, 100 device pixels in
  // from the printable area's top and left edges, transparent parts white.
  void OnDraw(CDC* dc) override;
  // HINT_IMAGE_CHANGED: scroll size of the image and the frame fitted to it; any
  // other hint: the scroll size only. Then the whole view is repainted.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

  bool OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  // Resizes the child frame so that its view shows the whole image, or as much of it
  // as the frame holds when it reaches, title bar and borders included, from its
  // top-left corner to 12 pixels inside the right and bottom edges of the main
  // window's MDI area. A minimised or maximised frame keeps its size.
  void FitFrameToImage();

  // The background brush: diagonal cross-hatch in red, green and blue 191.
  CBrush m_brHatch;

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;

 private:
  void DrawOnScreen(CDC* dc);
  void DrawOnPrinter(CDC* dc);
  // Sets the scroll size to the image's size when the document has an image.
  void SizeToImage();
};
