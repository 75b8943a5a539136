// The process-wide run lock. The engine's settings and the state of a run are single
// process-wide instances, so PL_Run holds this lock for the whole run and callers on
// several threads process one page at a time.
//
// It is a small class of its own rather than std::mutex because the MinGW-w64 runtime
// built with the win32 threading model has no std::mutex; on Windows the lock is the
// system's slim reader/writer lock, which needs no initialisation call, no teardown
// and no threading runtime beside kernel32.
#pragma once

namespace pelorin {

// Holds the run lock from construction to destruction. Construction blocks until no
// other thread holds it; it never fails. The lock is not recursive: a thread that
// already holds it must not take it again.
class RunLockGuard {
 public:
  RunLockGuard();
  ~RunLockGuard();
  RunLockGuard(const RunLockGuard&) = delete;
  RunLockGuard& operator=(const RunLockGuard&) = delete;
};

}  // namespace pelorin
