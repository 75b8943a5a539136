/*
 * Connects a document's view to painting, command routing and printing. On screen, paintEvent
 * prepares a device context and calls OnDraw; on paper, OnFilePrint runs OnPreparePrinting, then
 * PrintPages, whose OnPrint calls the same OnDraw by default. A CPrintInfo carries the printer,
 * page range and current page through all the printing steps.
 */
#include "framework/view.h"

#include "framework/command_ids.h"
#include "framework/command_line_info.h"
#include "framework/document.h"
#include "framework/message_box.h"
#include "framework/printer_choice.h"
#include "framework/win_app.h"

#include <QPagedPaintDevice>
#include <QPaintEvent>
#include <QPrinter>

CView::CView() : CWnd(this) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
}

CView::~CView() {
  if (m_pDocument != nullptr) {
    // The document must drop its pointer to this view before the view is gone.
    m_pDocument->RemoveView(this);
  }
}

bool CView::OnCmdMsg(UINT id, CCmdUI* ui) {
  // The view's own handlers come first; the document is asked only when they do not take the
  // command.
  if (DispatchMessageMap(id, ui)) {
    return true;
  }
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, ui);
}

void CView::GetClientRect(CRect* rect) const { *rect = CRect(0, 0, viewport()->width(), viewport()->height()); }

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { viewport()->update(); }

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

void CView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  CDC dc;
  dc.AttachPainter(&painter, viewport(), false);
  // Runs before drawing so that a derived view can shift the origin, as CScrollView does for its
  // scroll position.
  OnPrepareDC(&dc);
  dc.SetDeviceClip(event->rect());
  OnDraw(&dc);
}

bool CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

bool CView::DoPreparePrinting(CPrintInfo* info) {
  // `info` owns the printer, so it must outlive the printing that follows.
  info->m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  PrinterRequest request;
  request.showDialog = !info->m_bDirect;
  request.printerName = info->m_strPrinterName;
  switch (ChoosePrinter(*info->m_pPrinter, request)) {
    case PrinterChoice::Chosen: return true;
    // A cancelled dialog ends quietly; only NoPrinter goes on to the message below.
    case PrinterChoice::Cancelled: return false;
    case PrinterChoice::NoPrinter: break;
  }
  AfxMessageBox(info->m_strPrinterName.isEmpty()
                    ? QStringLiteral("No printer is available. Install a printer and try again.")
                    : QStringLiteral("The printer %1 is not available.").arg(info->m_strPrinterName),
                MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool CView::PrintPages(QPaintDevice* device, CPrintInfo* info) {
  QPainter painter;
  // When painting cannot start, neither OnBeginPrinting nor OnEndPrinting is called.
  if (device == nullptr || !painter.begin(device)) {
    return false;
  }
  auto* paged = dynamic_cast<QPagedPaintDevice*>(device);
  CDC dc;
  dc.AttachPainter(&painter, device, true);
  OnBeginPrinting(&dc, info);
  for (UINT page = info->GetMinPage(); page <= info->GetMaxPage(); ++page) {
    info->m_nCurPage = page;
    // Origins set for the previous page would otherwise carry over into this one.
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    OnPrepareDC(&dc, info);
    // OnPrepareDC can end the job by clearing this flag. The test comes before newPage, so
    // stopping leaves no blank sheet at the end.
    if (!info->m_bContinuePrinting) {
      break;
    }
    // The device starts on its first page, so pages 1 to 3 need only two newPage calls, before 2
    // and 3. A device that is not paged gets none.
    if (page > info->GetMinPage() && paged != nullptr) {
      paged->newPage();
    }
    info->m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    OnPrint(&dc, info);
  }
  // Also reached after an early stop, and called while the painter is still active so that
  // overrides can use the context.
  OnEndPrinting(&dc, info);
  return painter.end();
}

void CView::OnFilePrint() {
  CPrintInfo info;
  info.m_bDirect = GetCurrentCommand() == ID_FILE_PRINT_DIRECT;
  CWinApp* app = AfxGetApp();
  CCommandLineInfo* commandLine = app != nullptr ? app->m_pCmdInfo : nullptr;
  // The command line's printer name counts only for a print-to start; otherwise the name stays
  // empty, which selects the default printer when no dialog is shown.
  if (commandLine != nullptr && commandLine->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
    info.m_strPrinterName = commandLine->m_strPrinterName;
  }
  if (!OnPreparePrinting(&info)) {
    // Cancelling or finding no printer ends here without a further message, since
    // DoPreparePrinting has already shown any that is needed.
    return;
  }
  if (!PrintPages(info.m_pPrinter.get(), &info)) {
    AfxMessageBox(QStringLiteral("The document could not be printed."), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (commandLine != nullptr) {
    // Set only after PrintPages succeeds; the earlier returns leave it unchanged.
    commandLine->m_bPrinted = true;
  }
}
