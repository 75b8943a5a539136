// The settings lock. The settings table that a caller reads and sets outside a run
// is one process-wide instance; a run copies it when it starts and writes back what
// the run leaves in it (run_scope.h). This lock makes those copies whole. Runs hold it
// only for those copies, never while they work.
//
// It is a small class of its own rather than std::mutex because the MinGW-w64 runtime
// built with the win32 threading model has no std::mutex; on Windows the lock is the
// system's slim reader/writer lock, which needs no initialisation call, no teardown
// and no threading runtime beside kernel32.
#pragma once

namespace pelorin {

// Holds the settings lock from construction to destruction. Construction blocks until
// no other thread holds it; it never fails. The lock is not recursive.
class SettingsLockGuard {
 public:
  SettingsLockGuard();
  ~SettingsLockGuard();
  SettingsLockGuard(const SettingsLockGuard&) = delete;
  SettingsLockGuard& operator=(const SettingsLockGuard&) = delete;
};

}  // namespace pelorin
