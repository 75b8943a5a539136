/*
 * Keeps the main window's menu, title and commands in step with the document frames it holds.
 * LoadFrame sets up the menu and shortcuts, then OnCreate makes the MDI area, which must exist
 * before the first AddChildFrame. The shared state is m_children, in creation order, and
 * m_pActiveChild; MDIGetActive reads both, and the choice of menu, the title and the routing of
 * commands follow its answer. AddChildFrame, RemoveChildFrame and OnChildActivated change that
 * state and each end by refreshing what depends on it.
 */
#include "framework/mdi_frame_wnd.h"

#include "framework/accelerator_table.h"
#include "framework/command_ids.h"
#include "framework/control_bar.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_menus.h"
#include "framework/mdi_child_wnd.h"
#include "framework/picture_resources.h"
#include "framework/string_table.h"
#include "framework/view.h"
#include "framework/win_app.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>

#include <algorithm>

namespace {

// Each row covers an inclusive range of command ids with one handler and one method that sets the
// command's state. A handler shared by several ids finds out which was sent through
// GetCurrentCommand, its counterpart through the m_nID it is given.
const MessageMapEntry<CMDIFrameWnd> kMdiFrameMessageMap[] = {
    {ID_WINDOW_NEW, ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew, &CMDIFrameWnd::OnUpdateMDIWindowCmd},
    {ID_WINDOW_ARRANGE, ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd, &CMDIFrameWnd::OnUpdateMDIWindowCmd},
    {AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + kMaxWindowMenuEntries - 1, &CMDIFrameWnd::OnWindowList,
     &CMDIFrameWnd::OnUpdateWindowList},
    {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CMDIFrameWnd::OnBarCheck, &CMDIFrameWnd::OnUpdateControlBarMenu},
};

// Windows places each new document window this far right and down of the last.
constexpr int kCascadeStep = 26;

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() : CFrameWnd(this) {}

CMDIFrameWnd::~CMDIFrameWnd() {
  // Document frames still open go first, while this frame is whole.
  for (CMDIChildWnd* child : GetChildFrames()) {
    // GetChildFrames returns a copy, so the loop does not depend on m_children staying unchanged
    // while frames are deleted.
    delete child;
  }
}

bool CMDIFrameWnd::LoadFrame(UINT id, UINT style) {
  CREATESTRUCT cs;
  cs.style = style;
  if (!PreCreateWindow(cs)) {
    return false;
  }
  // Copied only now, because PreCreateWindow may have altered the styles.
  m_dwStyle = cs.style;
  m_dwExStyle = cs.dwExStyle;
  // UpdateMenuForChildren comes back to this id whenever no template's menu applies.
  m_nIDHelp = id;
  m_pMenus = new FrameMenus(this, menuBar());
  const std::optional<std::vector<Accelerator>> accelerators = LoadAcceleratorTable(id);
  if (!m_pMenus->Load(id) || !accelerators) {
    return false;
  }
  m_pMenus->Show(id);
  for (const Accelerator& accelerator : *accelerators) {
    auto* shortcut = new QShortcut(accelerator.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    // The lambda outlives the accelerator table, which is local, so it takes the number by value.
    const UINT command = accelerator.command;
    connect(shortcut, &QShortcut::activated, this, [this, command] {
      if (IsCommandEnabled(command)) {
        SendCommand(command);
      }
    });
  }
  m_strTitle = ExtractSubString(LoadResourceString(id), 0);
  setWindowTitle(m_strTitle);
  setWindowIcon(LoadIconResource(id));
  // An override of OnCreate finds the menu, shortcuts and title in place, but has no MDI area
  // until it calls this class's version.
  if (OnCreate() == -1) {
    return false;
  }
  // Like a window created at the system's default size: three quarters of the
  // screen. The layout is settled now, menu bar included, so that document frames
  // made before the window shows get sizes to match; setting the layout's geometry
  // alone would leave the menu bar's row to the tool bar.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
    // An available area of 1920 by 1040 gives a window of 1440 by 780.
    resize(screen->availableGeometry().size() * 3 / 4);
  }
  layout()->invalidate();
  layout()->activate();
  OnUpdateFrameTitle(true);
  return true;
}

int CMDIFrameWnd::OnCreate() {
  m_pMdiArea = new QMdiArea(this);
  m_pMdiArea->setFrameShape(QFrame::Panel);
  m_pMdiArea->setFrameShadow(QFrame::Sunken);
  m_pMdiArea->setLineWidth(2);
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setBackground(palette().dark());
  setCentralWidget(m_pMdiArea);
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) { OnChildActivated(window); });
  return 0;
}

// Only stores the sides; DockControlBar reads them, so this has to be called before a bar is
// docked.
void CMDIFrameWnd::EnableDocking(UINT align) { m_dockingAlign = align; }

void CMDIFrameWnd::DockControlBar(CControlBar* bar) {
  // A bar whose widget is not a QToolBar gives null here and is left where it is.
  auto* toolbar = qobject_cast<QToolBar*>(bar->GetBarWidget());
  if (toolbar == nullptr) {
    return;
  }
  // The intersection keeps limits the bar has set for itself: it may dock only where both the
  // frame and the bar allow.
  toolbar->setAllowedAreas(ToolBarAreasFromAlign(m_dockingAlign) & toolbar->allowedAreas());
  addToolBar(Qt::TopToolBarArea, toolbar);
}

void CMDIFrameWnd::RecalcLayout() {
  if (layout() != nullptr) {
    layout()->activate();
  }
}

void CMDIFrameWnd::AddControlBar(CControlBar* bar) { m_controlBars.push_back(bar); }

CControlBar* CMDIFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_controlBars) {
    if (bar->GetDlgCtrlID() == id) {
      return bar;
    }
  }
  return nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  if (m_pActiveChild != nullptr) {
    return m_pActiveChild;
  }
  // Without a recorded active frame the last one in the list stands in, which is the newest, as
  // frames are appended on creation.
  return m_children.empty() ? nullptr : m_children.back();
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (child != nullptr) {
    child->ActivateFrame();
  }
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const { return m_children; }

// The answer is 0 until LoadFrame has made the menus.
UINT CMDIFrameWnd::GetMenuId() const { return m_pMenus != nullptr ? m_pMenus->GetShownMenuId() : 0; }

CView* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* child = MDIGetActive();
  return child != nullptr ? child->GetActiveView() : nullptr;
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
  CMDIChildWnd* child = MDIGetActive();
  if (!addToTitle || (m_dwStyle & FWS_ADDTOTITLE) == 0 || child == nullptr || child->GetActiveDocument() == nullptr) {
    // The plain caption also serves a child that has no document, and a main frame created without
    // FWS_ADDTOTITLE.
    setWindowTitle(m_strTitle);
  } else if (child->isMaximized()) {
    // Written in the form Qt gives a maximised document window, so that Qt leaves it as it is.
    setWindowTitle(m_strTitle + QStringLiteral(" - [") + child->windowTitle() + QLatin1Char(']'));
  } else {
    setWindowTitle(m_strTitle + QStringLiteral(" - ") + child->windowTitle());
  }
}

// Closing goes through closeEvent, so the window stays if SaveAllModified returns false there.
void CMDIFrameWnd::DestroyWindow() { close(); }

bool CMDIFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui) {
  if (CMDIChildWnd* child = MDIGetActive(); child != nullptr && child->OnCmdMsg(id, ui)) {
    return true;
  }
  if (DispatchMessageMap(id, ui)) {
    return true;
  }
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, ui);
}

bool CMDIFrameWnd::DispatchMessageMap(UINT id, CCmdUI* ui) {
  return DispatchThroughMap(this, kMdiFrameMessageMap, id, ui) || CFrameWnd::DispatchMessageMap(id, ui);
}

// This is the whole inside of the main window, menu bar and control bars included;
// GetMDIClientRect gives the part where document frames lie.
void CMDIFrameWnd::GetClientRect(CRect* rect) const { *rect = CRect(0, 0, width(), height()); }

void CMDIFrameWnd::GetMDIClientRect(CRect* rect) const {
  // The viewport, in which the frames lie, is laid out only once the area shows, so
  // its size comes from the area's frame, which is known as soon as the main window's
  // layout is; the scroll bars take their room while they show. Its place is where the
  // frames' places count from, before showing as after.
  QSize inside = m_pMdiArea->contentsRect().size();
  // Inside a frame of 800 by 600, a visible vertical bar 16 pixels wide leaves 784 by 600.
  if (const QScrollBar* bar = m_pMdiArea->verticalScrollBar(); bar->isVisible()) {
    inside.rwidth() -= bar->width();
  }
  if (const QScrollBar* bar = m_pMdiArea->horizontalScrollBar(); bar->isVisible()) {
    inside.rheight() -= bar->height();
  }
  *rect = CRect(QRect(m_pMdiArea->viewport()->mapToGlobal(QPoint(0, 0)), inside));
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
  for (CControlBar* bar : m_controlBars) {
    bar->OnUpdateCmdUI(this);
  }
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* child, const CREATESTRUCT& cs) {
  m_pMdiArea->addSubWindow(child, child->windowFlags());
  // The area's own inner layout waits for it to be shown; its frame is known now.
  const QSize area = m_pMdiArea->contentsRect().size();
  // The count is taken before this frame joins the list: the first frame lies at 0, the fourth at
  // 3 * 26 = 78, and the ninth starts again at 0.
  const int offset = static_cast<int>(m_children.size() % 8) * kCascadeStep;
  // A size that is zero or negative means none was asked for. The default is three quarters of the
  // area, so 1000 pixels give 750, but at least 200 by 150 when the area is still small.
  const int width = cs.cx > 0 ? cs.cx : qMax(200, area.width() * 3 / 4);
  const int height = cs.cy > 0 ? cs.cy : qMax(150, area.height() * 3 / 4);
  child->setGeometry(offset, offset, width, height);
  // The frame stays hidden until its view has had the initial update and ActivateFrame shows it.
  child->hide();
  m_children.push_back(child);
  UpdateMenuForChildren();
}

void CMDIFrameWnd::RemoveChildFrame(CMDIChildWnd* child) {
  const auto found = std::find(m_children.begin(), m_children.end(), child);
  // A frame that is not in the list has already left, so a repeated call changes nothing.
  if (found == m_children.end()) {
    return;
  }
  // The frame leaves the list before the area lets go of it. If removal makes the area signal an
  // activation, OnChildActivated then finds the frame missing and cannot make it active again.
  m_children.erase(found);
  if (m_pActiveChild == child) {
    m_pActiveChild = nullptr;
  }
  m_pMdiArea->removeSubWindow(child);
  // Kept as a hidden child until it is deleted, so that it never outlives this frame.
  child->setParent(this);
  child->hide();
  // The area may have activated another frame during the removal, which sets m_pActiveChild; only
  // when it has not is the newest remaining frame activated.
  if (m_pActiveChild == nullptr && !m_children.empty()) {
    m_children.back()->ActivateFrame();
  }
  UpdateMenuForChildren();
  OnUpdateFrameTitle(true);
}

void CMDIFrameWnd::OnChildActivated(QMdiSubWindow* window) {
  auto* child = dynamic_cast<CMDIChildWnd*>(window);
  // A null window, signalled when the area has no active one, leaves m_pActiveChild as it was, so
  // the menu, title and commands stay with the last active frame.
  if (child != nullptr && std::find(m_children.begin(), m_children.end(), child) != m_children.end()) {
    m_pActiveChild = child;
  }
  UpdateMenuForChildren();
  OnUpdateFrameTitle(true);
}

void CMDIFrameWnd::UpdateMenuForChildren() {
  CMDIChildWnd* child = MDIGetActive();
  UINT menu = m_nIDHelp;
  // The template's menu is used only if it loads; otherwise the frame's own menu is shown.
  if (child != nullptr && child->GetDocTemplate() != nullptr && m_pMenus->Load(child->GetDocTemplate()->GetResourceId())) {
    menu = child->GetDocTemplate()->GetResourceId();
  }
  m_pMenus->Show(menu);
}

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* document = active != nullptr ? active->GetActiveDocument() : nullptr;
  if (document == nullptr || document->GetDocTemplate() == nullptr) {
    return;
  }
  // The new frame gets its own view on the same document, with the active frame passed along to
  // the template.
  CFrameWnd* frame = document->GetDocTemplate()->CreateNewFrame(document, active);
  if (frame == nullptr) {
    return;
  }
  document->GetDocTemplate()->InitialUpdateFrame(frame, document, true);
}

void CMDIFrameWnd::OnMDIWindowCmd() {
  switch (GetCurrentCommand()) {
    case ID_WINDOW_CASCADE: m_pMdiArea->cascadeSubWindows(); break;
    case ID_WINDOW_TILE_HORZ: m_pMdiArea->tileSubWindows(); break;
    case ID_WINDOW_ARRANGE: ArrangeIcons(); break;
    default: break;
  }
}

// Lines up the minimised frames from the left along the bottom edge, in creation order. With icons
// 160 wide and 30 high in a viewport 600 high, the first goes to (0, 570) and the second to (160,
// 570). The row does not wrap.
void CMDIFrameWnd::ArrangeIcons() {
  int x = 0;
  const int bottom = m_pMdiArea->viewport()->height();
  for (CMDIChildWnd* child : m_children) {
    if (child->isMinimized()) {
      const QSize size = child->size();
      child->move(x, bottom - size.height());
      x += size.width();
    }
  }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowList() {
  // The message map passes only ids from AFX_IDM_FIRST_MDICHILD upwards, so the subtraction cannot
  // wrap; an index past the last frame is ignored.
  const std::size_t index = GetCurrentCommand() - AFX_IDM_FIRST_MDICHILD;
  if (index < m_children.size()) {
    m_children[index]->ActivateFrame();
  }
}

void CMDIFrameWnd::OnUpdateWindowList(CCmdUI* ui) {
  const std::size_t index = ui->m_nID - AFX_IDM_FIRST_MDICHILD;
  ui->Enable(index < m_children.size());
  // The range test comes first because the menu reserves ids for more frames than may be open.
  ui->SetCheck(index < m_children.size() && m_children[index] == MDIGetActive() ? 1 : 0);
}

void CMDIFrameWnd::OnBarCheck() {
  // The command's id is also the id of the bar it shows or hides.
  if (CControlBar* bar = GetControlBar(GetCurrentCommand()); bar != nullptr && bar->GetBarWidget() != nullptr) {
    QWidget* widget = bar->GetBarWidget();
    // isHidden tells the bar's own setting, whereas isVisible would also be false while the main
    // window itself is not showing.
    widget->setVisible(widget->isHidden());
  }
}

void CMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
  CControlBar* bar = GetControlBar(ui->m_nID);
  if (bar == nullptr || bar->GetBarWidget() == nullptr) {
    ui->Enable(false);
    return;
  }
  ui->SetCheck(bar->GetBarWidget()->isHidden() ? 0 : 1);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
  CWinApp* app = AfxGetApp();
  // Saving is settled for all documents before any is closed, so a refusal leaves the whole window
  // as it was.
  if (app != nullptr && !app->SaveAllModified()) {
    event->ignore();
    return;
  }
  if (app != nullptr) {
    app->CloseAllDocuments(false);
  }
  event->accept();
}
