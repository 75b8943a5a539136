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

}  // namespace

void* EngineAlloc(std::size_t bytes) {
  if (NextAllocationFails()) return nullptr;
  void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (block != nullptr) ++liveAllocations;
  return block;
}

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
