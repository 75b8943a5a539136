/*
 * Runs one document window from creation to deletion. CreateForDocument builds the view, ties it
 * to the document and hands the frame to the main frame; InitialUpdateFrame then fills the view
 * and may show the frame. A close request either drops just this window through DestroyWindow or,
 * when it holds the document's last view, asks about saving and lets the document close. From
 * DestroyWindow until the deferred deletion m_bDestroying is set, so further closes are ignored
 * and commands no longer reach the view.
 */
#include "framework/mdi_child_wnd.h"

#include "framework/command_ids.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/mdi_frame_wnd.h"
#include "framework/picture_resources.h"
#include "framework/string_table.h"
#include "framework/view.h"
#include "framework/win_app.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>

namespace {

// Prompts of the frame's system menu, by the text Qt gives its items.
void SetSystemMenuPrompts(QMenu* menu) {
  if (menu == nullptr) {
    return;
  }
  static constexpr struct {
    const char* text;
    UINT prompt;
  } kPrompts[] = {{"&Restore", 61202}, {"&Move", 61185},     {"&Size", 61184},
                  {"Mi&nimize", 61186}, {"Ma&ximize", 61187}, {"&Close", 61190}};
  for (QAction* action : menu->actions()) {
    for (const auto& entry : kPrompts) {
      // The match is on Qt's English text with its '&', so an item whose text has been translated
      // gets no prompt.
      if (action->text() == QLatin1String(entry.text)) {
        action->setStatusTip(LoadResourceString(entry.prompt));
      }
    }
  }
}

}  // namespace

CMDIChildWnd::CMDIChildWnd() : CFrameWnd(this) {}

CMDIChildWnd::~CMDIChildWnd() {
  // A frame deleted without DestroyWindow (with the main frame) still lets go of
  // its view's document.
  if (m_pView != nullptr && m_pView->GetDocument() != nullptr) {
    m_pView->GetDocument()->RemoveView(m_pView);
  }
}

bool CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
  return CFrameWnd::PreCreateWindow(cs);
}

bool CMDIChildWnd::CreateForDocument(CDocTemplate* docTemplate, CDocument* document, const CREATESTRUCT& cs) {
  // Set before AddChildFrame below, which chooses the main menu by asking the active frame for its
  // template.
  m_pDocTemplate = docTemplate;
  m_dwStyle = cs.style;
  m_dwExStyle = cs.dwExStyle;
  m_nIDHelp = docTemplate->GetResourceId();
  m_pView = docTemplate->CreateView();
  if (m_pView == nullptr) {
    // Neither the document nor the main frame knows of this frame yet, so a failure leaves both
    // unchanged.
    return false;
  }
  if ((cs.dwExStyle & WS_EX_CLIENTEDGE) != 0) {
    m_pView->setFrameShape(QFrame::Panel);
    m_pView->setFrameShadow(QFrame::Sunken);
    m_pView->setLineWidth(2);
  }
  Qt::WindowFlags flags = Qt::SubWindow;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a
  // frame with a border alone has no title bar.
  if ((cs.style & WS_CAPTION) != WS_CAPTION) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::WindowTitleHint;
    if ((cs.style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((cs.style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
    if ((cs.style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
  }
  setWindowFlags(flags);
  setWindowIcon(LoadIconResource(docTemplate->GetResourceId()));
  setWidget(m_pView);
  SetSystemMenuPrompts(systemMenu());
  if (document != nullptr) {
    document->AddView(m_pView);
  }
  if (CMDIFrameWnd* main = AfxGetMainWnd(); main != nullptr) {
    // The window flags must be set by now, because the main frame passes them on to the MDI area.
    main->AddChildFrame(this, cs);
  }
  return true;
}

void CMDIChildWnd::InitialUpdateFrame(CDocument* document, bool makeVisible) {
  if (m_pView != nullptr) {
    m_pView->OnInitialUpdate();
  }
  if (document != nullptr) {
    document->UpdateFrameTitles();
  }
  if (makeVisible) {
    ActivateFrame();
  }
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
  if (showCommand == -1) {
    show();
  } else {
    ShowWindow(showCommand);
  }
  if (QMdiArea* area = mdiArea(); area != nullptr) {
    // The area answers with subWindowActivated, through which the main frame learns its active
    // child and updates its menu and title.
    area->setActiveSubWindow(this);
  }
  if (m_pView != nullptr) {
    m_pView->setFocus();
  }
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
  CDocument* document = GetActiveDocument();
  if (!addToTitle || (m_dwStyle & FWS_ADDTOTITLE) == 0 || document == nullptr) {
    return;
  }
  QString title = document->GetTitle();
  // With m_nWindow 2 the title "Plan" becomes "Plan:2"; with 0 it stays "Plan".
  if (m_nWindow > 0) {
    title += QLatin1Char(':') + QString::number(m_nWindow);
  }
  setWindowTitle(title);
}

void CMDIChildWnd::DestroyWindow() {
  if (m_bDestroying) {
    return;
  }
  // The object lives on until the event loop deletes it, so the flag turns a second call into a
  // no-op.
  m_bDestroying = true;
  hide();
  CView* view = m_pView;
  CDocument* document = view != nullptr ? view->GetDocument() : nullptr;
  CMDIFrameWnd* main = AfxGetMainWnd();
  if (main != nullptr) {
    main->RemoveChildFrame(this);
  }
  if (document != nullptr) {
    document->RemoveView(view);
  }
  // Deletion is deferred because closeEvent calls this method, and the frame must outlive its own
  // event handler.
  deleteLater();
}

bool CMDIChildWnd::OnCmdMsg(UINT id, CCmdUI* ui) {
  if (m_pView != nullptr && !m_bDestroying && m_pView->OnCmdMsg(id, ui)) {
    return true;
  }
  return DispatchMessageMap(id, ui);
}

void CMDIChildWnd::GetClientRect(CRect* rect) const {
  // The area inside the frame's border and title bar, which the view fills. Taken
  // from the frame's own geometry, it is right at once, also for a hidden frame
  // whose view has not been laid out yet.
  const QRect content = contentsRect();
  *rect = CRect(0, 0, content.width(), content.height());
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
  // The frame goes through DestroyWindow (or its document's close), never
  // through Qt's own close, so that the document hears of it.
  event->ignore();
  if (m_bDestroying) {
    return;
  }
  CDocument* document = GetActiveDocument();
  if (document == nullptr) {
    DestroyWindow();
    return;
  }
  // Another view still shows the document, so this window can go without asking about changes.
  if (document->GetViews().size() > 1) {
    DestroyWindow();
    return;
  }
  // On false the window simply stays open, since the event was already ignored above.
  if (document->SaveModified()) {
    document->OnCloseDocument();
  }
}

void CMDIChildWnd::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    // The main title puts the document's name in brackets only while this frame is maximised, so
    // it has to be rebuilt when the state changes.
    if (CMDIFrameWnd* main = AfxGetMainWnd(); main != nullptr) {
      main->OnUpdateFrameTitle(true);
    }
  }
}
