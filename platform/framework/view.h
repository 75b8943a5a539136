// CView: a window that shows a document. A view is a Qt scroll area whose
// viewport it paints through OnDraw with a CDC; the same OnDraw prints, on a
// printer CDC (IsPrinting true).
//
// Commands reach the active view first; what its message map does not answer
// goes on to its document.
//
// Printing: OnFilePrint (map it to ID_FILE_PRINT and ID_FILE_PRINT_DIRECT) runs
//   OnPreparePrinting (override; call DoPreparePrinting, which chooses the printer),
//   then PrintPages on the chosen printer:
//   OnBeginPrinting, for each page OnPrepareDC and OnPrint (default: OnDraw),
//   OnEndPrinting. ID_FILE_PRINT_DIRECT (the command-line print switches) prints
//   without a dialog, on the printer named on the command line or the default.
#pragma once

#include "framework/cmd_target.h"
#include "framework/dc.h"
#include "framework/print_info.h"
#include "framework/wnd.h"

#include <QAbstractScrollArea>

class CDocument;

class CView : public QAbstractScrollArea, public CWnd {
 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  // Draws the view's content in logical coordinates, on screen or on a printer.
  virtual void OnDraw(CDC* dc) = 0;

  // Called once after the view has been attached to its document, before its
  // frame is shown. The default calls OnUpdate(nullptr, 0, nullptr).
  virtual void OnInitialUpdate();
  // The document changed (`hint` says how). The default repaints the whole view.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);

  // Sets the context up before OnDraw (info null) or OnPrint (info: the job, its
  // page in m_nCurPage; clearing m_bContinuePrinting ends the job). The default
  // leaves the context as it is.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);

  // Printing hooks. OnPreparePrinting returns false to cancel the job.
  virtual bool OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

  // Chooses the printer for `info`: the Print dialog, or without it for a direct
  // job. False when the user cancelled or, after a message, when no printer can
  // be had.
  bool DoPreparePrinting(CPrintInfo* info);

  // Prints the pages of `info` on `device` (a printer, or any paint device such
  // as an image in tests) through the printing hooks. False when painting on
  // the device cannot start.
  bool PrintPages(QPaintDevice* device, CPrintInfo* info);

  // Handler of ID_FILE_PRINT and ID_FILE_PRINT_DIRECT.
  void OnFilePrint();

  bool OnCmdMsg(UINT id, CCmdUI* ui) override;
  void GetClientRect(CRect* rect) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};
