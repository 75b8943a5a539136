/*
 * Keeps every allocated block in a mutex-guarded set of live handles, and the functions that take
 * a handle look it up there before touching the block behind it. GlobalAlloc enters a block only
 * once it is complete, and GlobalFree takes it out before releasing its memory.
 */
#include "win32/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

struct GlobalMemoryBlock {
  void* data = nullptr;
  std::size_t size = 0;
  unsigned lockCount = 0;
};

namespace {

// The table is reached from several threads when the tool's workers or tests run
// engines side by side; one mutex keeps lookups and releases consistent.
struct HandleTable {
  std::mutex mutex;
  std::unordered_set<GlobalMemoryBlock*> live;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // never destroyed: handles may outlive static teardown
  return *table;
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto* block = new (std::nothrow) GlobalMemoryBlock;
  if (block == nullptr) return nullptr;
  // An empty block keeps a null data pointer, so null from the allocator below can only mean a
  // shortage.
  if (bytes > 0) {
    block->data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (block->data == nullptr) {
      delete block;
      return nullptr;
    }
  }
  block->size = bytes;
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  try {
    table.live.insert(block);
  } catch (const std::bad_alloc&) {
    std::free(block->data);
    delete block;
    return nullptr;
  }
  return block;
}

void* GlobalLock(HGLOBAL handle) {
  if (handle == nullptr) return nullptr;
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  // The lookup compares the pointer's value only and must come first, because reading a field of a
  // freed block would be undefined.
  if (!table.live.contains(handle) || handle->data == nullptr) return nullptr;
  ++handle->lockCount;
  return handle->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  if (handle == nullptr) return 0;
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (!table.live.contains(handle) || handle->lockCount == 0) return 0;
  --handle->lockCount;
  // After two locks, the first unlock returns 1 and the second 0.
  return handle->lockCount != 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (handle == nullptr) return nullptr;
  HandleTable& table = Table();
  {
    std::lock_guard lock(table.mutex);
    // Erasing under the mutex lets just one of two concurrent frees succeed; the winner then owns
    // the block and can release it outside the lock.
    if (table.live.erase(handle) == 0) return handle;
  }
  std::free(handle->data);
  delete handle;
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  if (handle == nullptr) return 0;
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.live.contains(handle) ? handle->size : 0;
}

std::size_t GlobalLiveHandleCount() {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.live.size();
}

}  // extern "C"
