// CPrintInfo: the state of one print job, passed to the view's printing hooks.
#pragma once

#include "framework/win_types.h"

#include <QString>

#include <memory>

class QPrinter;

class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page) { m_nMinPage = page; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }

  bool m_bDirect = false;            // print without the Print dialog
  QString m_strPrinterName;          // with m_bDirect: the printer to use; empty for the default
  bool m_bContinuePrinting = true;   // OnPrepareDC may clear it to end the job early
  UINT m_nCurPage = 1;               // the page being printed
  CRect m_rectDraw;                  // the printable area of the page, in device pixels
  std::unique_ptr<QPrinter> m_pPrinter;  // set up by CView::DoPreparePrinting

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 1;
};
