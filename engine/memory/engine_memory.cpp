#include "memory/engine_memory.h"

#include <atomic>
#include <cstdlib>

namespace pelorin {
namespace {

std::atomic<long> allocationCount{0};
std::atomic<long> liveAllocations{0};
std::atomic<long> failAt{0};  // absolute allocation number that fails; 0: none

bool NextAllocationFails() {
  const long number = ++allocationCount;
  const long target = failAt.load();
  if (target != 0 && number == target) {
    failAt = 0;
    return true;
  }
  return false;
}

// Blocks come straight from the C library and go straight back. A run holds one
// page-sized buffer of its own (the page it turns in place) besides the result, and
// keeps nothing between runs: a block kept for the next run would count against
// every caller's memory for as long as the library stays loaded.
void* Allocate(std::size_t bytes, bool zeroFill) {
  if (NextAllocationFails()) return nullptr;
  // malloc(0) may give null; the engine's zero-length arrays are still blocks.
  const std::size_t blockBytes = bytes == 0 ? 1 : bytes;
  void* block = zeroFill ? std::calloc(blockBytes, 1) : std::malloc(blockBytes);
  if (block == nullptr) return nullptr;
  ++liveAllocations;
  return block;
}

}  // namespace

void* EngineAlloc(std::size_t bytes) { return Allocate(bytes, true); }

void* EngineAllocForOverwrite(std::size_t bytes) { return Allocate(bytes, false); }

void EngineFree(void* block) {
  if (block == nullptr) return;
  --liveAllocations;
  std::free(block);
}

HGLOBAL EngineGlobalAlloc(UINT flags, std::size_t bytes) {
  if (NextAllocationFails()) return nullptr;
  return GlobalAlloc(flags, bytes);
}

namespace testing {

void FailAllocationAfter(long n) { failAt = n <= 0 ? 0 : allocationCount.load() + n; }

long AllocationCount() { return allocationCount.load(); }

long LiveAllocationCount() { return liveAllocations.load(); }

}  // namespace testing
}  // namespace pelorin
