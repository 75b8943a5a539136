#include "src/process_heap.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelorin::python {

void KeepPageSizedBlocks() {
#if defined(__GLIBC__)
  // A grey page at 300 dpi is 9 MB and the front end's planes are that size; without
  // this, each of them is a fresh mapping whose first touch costs as much as its use.
  constexpr int kLargestHeapBlock = 32 << 20;
  constexpr int kFreeHeapKept = 64 << 20;
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
#endif
}

}  // namespace pelorin::python
