// CMDIFrameWnd: the application's main window, holding the document frames in
// an MDI area, the menu bar, the control bars and the accelerators.
//
// Routing: a command goes to the active document frame (its view, the view's
// document, the frame), then to this frame's message map, then to the
// application. Accelerators send their command only while it is enabled, so a
// key whose command nothing handles does nothing.
//
// Menus: LoadFrame shows the frame's own menu; while any document frame exists
// the active frame's template menu is shown instead.
#pragma once

#include "framework/command_ids.h"
#include "framework/frame_wnd.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class CControlBar;
class CMDIChildWnd;
class FrameMenus;

class CMDIFrameWnd : public QMainWindow, public CFrameWnd {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // Creates the frame from resource `id`: caption (first field of string `id`),
  // icon `id`, menu `id` and accelerator table `id`, with `style`; then runs
  // PreCreateWindow and OnCreate. False when a resource is missing, or when
  // PreCreateWindow or OnCreate fails.
  bool LoadFrame(UINT id, UINT style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);

  // Creation hook run by LoadFrame; returns 0 to go on and -1 to fail. The
  // default creates the MDI area.
  virtual int OnCreate();

  // Docking of control bars: EnableDocking lets bars dock on the sides in
  // `align` (CBRS_ALIGN_*); DockControlBar docks a bar at the top.
  void EnableDocking(UINT align);
  void DockControlBar(CControlBar* bar);
  void RecalcLayout();
  // Control bars register themselves here when they are created.
  void AddControlBar(CControlBar* bar);
  CControlBar* GetControlBar(UINT id) const;

  QMdiArea* GetMDIClient() const { return m_pMdiArea; }
  // Where document frames are seen: the MDI area inside its sunken edge and the
  // scroll bars that show, in screen coordinates (as GetWindowRect gives a frame's
  // place). Right also before the main window first shows.
  void GetMDIClientRect(CRect* rect) const;
  // The active document frame; when the window system has no active one, the
  // most recently active frame that still exists; null when there is none.
  CMDIChildWnd* MDIGetActive() const;
  void MDIActivate(CMDIChildWnd* child);
  // The document frames in the order they were created.
  std::vector<CMDIChildWnd*> GetChildFrames() const;

  // Number of the menu resource shown (the frame's own, or a template's).
  UINT GetMenuId() const;
  FrameMenus* GetMenus() const { return m_pMenus; }

  CView* GetActiveView() const override;
  void OnUpdateFrameTitle(bool addToTitle) override;
  void DestroyWindow() override;
  bool OnCmdMsg(UINT id, CCmdUI* ui) override;
  void GetClientRect(CRect* rect) const override;

  // Refreshes the control bars from the commands' states; the application calls
  // it when idle.
  virtual void OnIdleUpdateCmdUI();

  // Document frames enter and leave the MDI area through these.
  void AddChildFrame(CMDIChildWnd* child, const CREATESTRUCT& cs);
  void RemoveChildFrame(CMDIChildWnd* child);

  // Handlers of the default message map.
  void OnWindowNew();
  void OnMDIWindowCmd();
  void OnUpdateMDIWindowCmd(CCmdUI* ui);
  void OnWindowList();
  void OnUpdateWindowList(CCmdUI* ui);
  void OnBarCheck();
  void OnUpdateControlBarMenu(CCmdUI* ui);

 protected:
  bool DispatchMessageMap(UINT id, CCmdUI* ui) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnChildActivated(QMdiSubWindow* window);
  void UpdateMenuForChildren();
  void ArrangeIcons();

  QMdiArea* m_pMdiArea = nullptr;
  FrameMenus* m_pMenus = nullptr;
  std::vector<CControlBar*> m_controlBars;
  std::vector<CMDIChildWnd*> m_children;
  CMDIChildWnd* m_pActiveChild = nullptr;
  QString m_strTitle;
  UINT m_dockingAlign = 0;
};
