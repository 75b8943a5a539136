// The wait cursor: shown across the application while some work runs on the
// user-interface thread. Calls nest; the cursor returns when the outermost
// EndWaitCursor comes.
#pragma once

void BeginWaitCursor();
void EndWaitCursor();
// Number of BeginWaitCursor calls not yet ended.
int WaitCursorDepth();

// Shows the wait cursor for as long as it lives.
class CWaitCursor {
 public:
  CWaitCursor() { BeginWaitCursor(); }
  ~CWaitCursor() { EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};
