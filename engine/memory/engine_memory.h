// The single seam through which the engine takes heap and global memory.
//
// Every engine allocation goes through EngineAlloc (zero-filled, as the engine's
// records require), EngineAllocForOverwrite (a buffer its caller fills whole) or
// EngineGlobalAlloc (the result DIB). Neither throws: they
// return null when memory is short, and each stage handles that as its contract
// says. Tests make the N-th allocation fail to reach those paths.
#pragma once

#include <cstddef>

#include "win32/global_memory.h"

namespace pelorin {

// `bytes` zero-filled bytes, or null when memory is short (or a test asked for a failure).
void* EngineAlloc(std::size_t bytes);

// `bytes` bytes of unspecified content, or null, for a buffer that its caller writes
// in full before reading any of it: a page-sized zero-fill is a whole pass over memory.
void* EngineAllocForOverwrite(std::size_t bytes);

// Releases a block from EngineAlloc or EngineAllocForOverwrite; null does nothing.
void EngineFree(void* block);

// A zero-filled record of type T (a plain aggregate), or null.
template <typename T>
T* EngineNew() {
  return static_cast<T*>(EngineAlloc(sizeof(T)));
}

// A zero-filled array of `count` T, or null; null also when count * sizeof(T) overflows.
template <typename T>
T* EngineNewArray(std::size_t count) {
  if (count > static_cast<std::size_t>(-1) / sizeof(T)) return nullptr;
  return static_cast<T*>(EngineAlloc(count * sizeof(T)));
}

// GlobalAlloc through the same failure hook.
HGLOBAL EngineGlobalAlloc(UINT flags, std::size_t bytes);

namespace testing {

// Makes the allocation that is the `n`-th from now (1 = the next one) fail, counting
// EngineAlloc and EngineGlobalAlloc together; 0 turns failures off. Process-wide.
void FailAllocationAfter(long n);

// Allocations attempted since the process started (successful or not).
long AllocationCount();

// Blocks from EngineAlloc not yet freed.
long LiveAllocationCount();

}  // namespace testing
}  // namespace pelorin
