// CFrameWnd: what the main frame and the document frames share: the active view
// and document, the caption, creation through PreCreateWindow, and the command
// user-interface update that decides which commands are enabled.
#pragma once

#include "framework/wnd.h"

#include <QString>

class CDocument;
class CView;

// The creation parameters a frame's PreCreateWindow may change.
struct CREATESTRUCT {
  UINT style = 0;
  UINT dwExStyle = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

class CFrameWnd : public CWnd {
 public:
  explicit CFrameWnd(QWidget* widget) : CWnd(widget) {}

  // Adjusts the creation parameters; false stops the creation.
  virtual bool PreCreateWindow(CREATESTRUCT& cs);

  virtual CView* GetActiveView() const { return nullptr; }
  virtual CDocument* GetActiveDocument() const;

  // Sets the caption from the title and the active document.
  virtual void OnUpdateFrameTitle(bool addToTitle) = 0;

  // Hides the frame at once and deletes it when control returns to the event
  // loop; its views leave their document now.
  virtual void DestroyWindow() = 0;

  // Asks the command's state the way the command itself would be routed:
  // enabled only when some target answers it.
  bool UpdateCommand(CCmdUI* ui);
  bool IsCommandEnabled(UINT id);
  // Routes the command to the first target that answers it; true when one did.
  bool SendCommand(UINT id);

  UINT m_nIDHelp = 0;  // the resource number the frame was loaded from
  int m_nWindow = 0;   // this frame's number among its document's frames, 0 when it is the only one
  UINT m_dwStyle = 0;
  UINT m_dwExStyle = 0;
};
