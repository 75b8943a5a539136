/*
 * Backs RunLockGuard with one process-wide exclusive lock, picked at compile time: a slim
 * reader/writer lock on Windows, taken only in exclusive mode, and std::mutex elsewhere.
 */
#include "interface/run_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

namespace pelorin {
namespace {

#ifdef _WIN32
SRWLOCK runLock = SRWLOCK_INIT;

void Acquire() { AcquireSRWLockExclusive(&runLock); }
void Release() { ReleaseSRWLockExclusive(&runLock); }
#else
std::mutex runLock;

void Acquire() { runLock.lock(); }
void Release() { runLock.unlock(); }
#endif

}  // namespace

RunLockGuard::RunLockGuard() { Acquire(); }

RunLockGuard::~RunLockGuard() { Release(); }

}  // namespace pelorin
