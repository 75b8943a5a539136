// How a benchmark program that measures several tools in one process keeps its heap.
#pragma once

#include <malloc.h>

namespace pelorin::bench {

// Freed memory stays in the process. Left to itself, glibc hands large blocks back to
// the system and the next ones fault in page by page, so a tool's time would depend on
// how the tools measured before it happened to allocate and free; with these limits
// every tool reuses what was freed, alike.
inline void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace pelorin::bench
