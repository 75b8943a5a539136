#include "memory/engine_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define PELORIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELORIN_ASAN 1
#endif
#endif
#ifdef PELORIN_ASAN
#include <sanitizer/asan_interface.h>
#endif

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

// Every block starts with a header that records the bytes asked for, so that a
// released block can be kept and handed out again; 16 bytes keep the block aligned
// as malloc aligns it.
struct alignas(16) BlockHeader {
  std::size_t bytes;
};

void* BlockOf(BlockHeader* header) { return header + 1; }
BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

// Spare large blocks. A run takes and releases several blocks the size of the page
// (the page, the work image, the buffer of each turn) and of an eighth of it (the
// cell map, the transition maps, the tracing copy). The C library returns blocks
// that large to the system when they are released, and the next ones arrive as
// fresh pages that fault on first touch: on an A4 page at 600 dpi that cost several
// times the processing itself. Released blocks of at least kLargeBlock bytes are
// therefore kept, the largest kSpareCount of them, and a request that one of them
// fits (its size up to a quarter larger than asked) takes it, zero-filled as every
// block is. Between runs the spares stay reserved, as the run's maps do; they never
// raise a run's peak, since a run holds as many such blocks at once.
constexpr std::size_t kLargeBlock = 256 * 1024;
constexpr int kSpareCount = 6;

class SpareBlocks {
 public:
  // A kept block that fits `bytes`, zero-filled when `zeroFill`, or null.
  BlockHeader* Take(std::size_t bytes, bool zeroFill) {
    BlockHeader* found = nullptr;
    Lock();
    for (BlockHeader*& spare : spares_) {
      if (spare != nullptr && spare->bytes >= bytes && spare->bytes - bytes <= spare->bytes / 4) {
        found = spare;
        spare = nullptr;
        break;
      }
    }
    Unlock();
    if (found == nullptr) return nullptr;
#ifdef PELORIN_ASAN
    // Only the bytes asked for become usable: a write past them must still be
    // reported, even though the kept block is larger.
    ASAN_UNPOISON_MEMORY_REGION(BlockOf(found), bytes);
#endif
    if (zeroFill) std::memset(BlockOf(found), 0, bytes);
    return found;
  }

  // Keeps `header`'s block in an empty place, or in place of the smallest spare when
  // that is smaller; returns the block that is not kept (that spare, or `header`
  // itself), for the caller to free, or null.
  BlockHeader* Keep(BlockHeader* header) {
#ifdef PELORIN_ASAN
    // The block is released as far as the engine goes: a use after its release must
    // be reported as one.
    ASAN_POISON_MEMORY_REGION(BlockOf(header), header->bytes);
#endif
    Lock();
    BlockHeader** smallest = &spares_[0];
    for (BlockHeader*& spare : spares_) {
      if (spare == nullptr) {
        smallest = &spare;
        break;
      }
      if (spare->bytes < (*smallest)->bytes) smallest = &spare;
    }
    BlockHeader* left = header;
    if (*smallest == nullptr || (*smallest)->bytes < header->bytes) {
      left = *smallest;
      *smallest = header;
    }
    Unlock();
#ifdef PELORIN_ASAN
    if (left != nullptr) ASAN_UNPOISON_MEMORY_REGION(BlockOf(left), left->bytes);
#endif
    return left;
  }

 private:
  // A spin lock: PL_Done may release a page on one thread while a run goes on on
  // another, the critical sections are a few loads and stores, and the Windows
  // runtime this library is built with has no std::mutex.
  void Lock() {
    while (busy_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void Unlock() { busy_.clear(std::memory_order_release); }

  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  BlockHeader* spares_[kSpareCount] = {};
};

SpareBlocks& Spares() {
  static SpareBlocks* spares = new SpareBlocks;  // never destroyed: blocks may be released during static teardown
  return *spares;
}

void* Allocate(std::size_t bytes, bool zeroFill) {
  if (NextAllocationFails()) return nullptr;
  BlockHeader* header = bytes >= kLargeBlock ? Spares().Take(bytes, zeroFill) : nullptr;
  if (header == nullptr) {
    if (bytes > static_cast<std::size_t>(-1) - sizeof(BlockHeader)) return nullptr;
    const std::size_t blockBytes = sizeof(BlockHeader) + bytes;
    header = static_cast<BlockHeader*>(zeroFill ? std::calloc(blockBytes, 1) : std::malloc(blockBytes));
    if (header == nullptr) return nullptr;
    header->bytes = bytes;
  }
  ++liveAllocations;
  return BlockOf(header);
}

}  // namespace

void* EngineAlloc(std::size_t bytes) { return Allocate(bytes, true); }

void* EngineAllocForOverwrite(std::size_t bytes) { return Allocate(bytes, false); }

void EngineFree(void* block) {
  if (block == nullptr) return;
  --liveAllocations;
  BlockHeader* header = HeaderOf(block);
  std::free(header->bytes >= kLargeBlock ? Spares().Keep(header) : header);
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
