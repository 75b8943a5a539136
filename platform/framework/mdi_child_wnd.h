// CMDIChildWnd: the frame of one document window inside the main frame's MDI
// area. The document template creates it with its view; its caption is the
// document's title (with ":n" when the document has several windows); while it
// is active, the main frame shows the template's menu.
//
// Style bits honoured at creation: WS_CAPTION (without it the frame has no title
// bar) and WS_EX_CLIENTEDGE (a sunken 2-pixel edge around the view).
#pragma once

#include "framework/frame_wnd.h"

#include <QMdiSubWindow>

class CDocTemplate;

class CMDIChildWnd : public QMdiSubWindow, public CFrameWnd {
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // The default adds the child-window styles (caption, system menu, sizing
  // border, minimise and maximise boxes) to those already requested.
  bool PreCreateWindow(CREATESTRUCT& cs) override;

  // Builds the frame after PreCreateWindow: applies the styles, takes the
  // template's icon, creates the view and attaches it to `document`, and adds
  // the frame, hidden, to the main frame's MDI area. False when the view cannot
  // be created.
  bool CreateForDocument(CDocTemplate* docTemplate, CDocument* document, const CREATESTRUCT& cs);

  CView* GetActiveView() const override { return m_pView; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // Runs the view's initial update; with makeVisible shows and activates the frame.
  virtual void InitialUpdateFrame(CDocument* document, bool makeVisible);
  void ActivateFrame(int showCommand = -1);

  void OnUpdateFrameTitle(bool addToTitle) override;
  void DestroyWindow() override;

  bool OnCmdMsg(UINT id, CCmdUI* ui) override;
  void GetClientRect(CRect* rect) const override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CView* m_pView = nullptr;
  CDocTemplate* m_pDocTemplate = nullptr;
  bool m_bDestroying = false;
};
