// CCmdTarget: an object that answers numbered commands through its message map.
//
// A message map is a table of entries (first command, last command, handler,
// update handler) declared by each class in the order its commands are listed:
//
//   const MessageMapEntry<CMainFrame> CMainFrame::kMessageMap[] = {
//       {ID_FILE_OPEN, ID_FILE_OPEN, &CMainFrame::OnFileOpen, &CMainFrame::OnUpdateFileOpen},
//   };
//   bool CMainFrame::DispatchMessageMap(UINT id, CCmdUI* ui) {
//     return DispatchThroughMap(this, kMessageMap, id, ui) ||
//            CMDIFrameWnd::DispatchMessageMap(id, ui);
//   }
//
// Routing: OnCmdMsg(id, nullptr) executes the command; OnCmdMsg(id, &ui) asks for
// its state. Both return true when some entry answered. An entry with a handler
// but no update handler leaves its command enabled; an update handler starts
// from enabled and may disable it. An entry with an update handler only answers
// the state but not the command, which keeps travelling.
// Classes that pass commands on to other targets (views to their document,
// frames to their view) override OnCmdMsg; the first target that answers wins.
#pragma once

#include "framework/cmd_ui.h"
#include "framework/object.h"

#include <span>
#include <type_traits>

class CCmdTarget;

template <class T>
struct MessageMapEntry {
  UINT first;
  UINT last;                        // equal to first for a single command
  void (T::*handler)();             // null: the entry only decides the state
  void (T::*update)(CCmdUI* ui);    // null: enabled whenever handler is set
};

class CCmdTarget : public CObject {
 public:
  // Executes (ui null) or updates (ui set) the command; true when answered.
  virtual bool OnCmdMsg(UINT id, CCmdUI* ui);

  // The number of the command being executed by the innermost handler call, or
  // 0 outside any; handlers of command ranges use it to know which one came.
  static UINT GetCurrentCommand();

 protected:
  // Looks the command up in the message maps of this class and its bases.
  virtual bool DispatchMessageMap(UINT id, CCmdUI* ui);

  template <class T>
  static bool DispatchThroughMap(T* self, std::span<const MessageMapEntry<std::type_identity_t<T>>> map,
                                 UINT id, CCmdUI* ui);

 private:
  static bool RunHandler(UINT id, CCmdTarget* self, void (*call)(CCmdTarget*, const void*),
                         const void* entry);
};

template <class T>
bool CCmdTarget::DispatchThroughMap(T* self, std::span<const MessageMapEntry<std::type_identity_t<T>>> map,
                                    UINT id, CCmdUI* ui) {
  for (const MessageMapEntry<T>& entry : map) {
    if (id < entry.first || id > entry.last) {
      continue;
    }
    if (ui != nullptr) {
      if (entry.update != nullptr) {
        ui->Enable(true);
        (self->*entry.update)(ui);
        return true;
      }
      if (entry.handler != nullptr) {
        ui->Enable(true);
        return true;
      }
      continue;
    }
    if (entry.handler != nullptr) {
      return RunHandler(
          id, self,
          [](CCmdTarget* target, const void* raw) {
            const auto* e = static_cast<const MessageMapEntry<T>*>(raw);
            (static_cast<T*>(target)->*(e->handler))();
          },
          &entry);
    }
  }
  return false;
}
