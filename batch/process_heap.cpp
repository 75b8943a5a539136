/*
 * Asks glibc, through two mallopt settings that share one limit, to serve and keep large blocks on
 * its heap.
 */
#include "batch/process_heap.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelorin::batch {

void KeepPageSizedBlocks() {
#if defined(__GLIBC__)
  constexpr int kKeptBlockBytes = 256 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kKeptBlockBytes);
  ::mallopt(M_TRIM_THRESHOLD, kKeptBlockBytes);
#endif
}

}  // namespace pelorin::batch
