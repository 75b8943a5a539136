// CPlaceholderView: a stand-in for the image view until it exists. It shows the
// document's file when Qt can read it as a picture, on a white background; the
// image view replaces it in the document template.
#pragma once

#include "framework/scroll_view.h"

#include <QImage>

class CPlaceholderView : public CScrollView {
 public:
  CPlaceholderView();

  void OnDraw(CDC* dc) override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;

 private:
  QImage m_picture;
};
