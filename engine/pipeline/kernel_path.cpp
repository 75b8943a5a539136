#include "pipeline/kernel_path.h"

namespace pelorin {

bool KernelPathAvailable(KernelPath path) {
  switch (path) {
    case KernelPath::kPortable:
      return true;
    case KernelPath::kSse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
  }
  return false;
}

KernelPath BestKernelPath() {
  return KernelPathAvailable(KernelPath::kSse2) ? KernelPath::kSse2 : KernelPath::kPortable;
}

}  // namespace pelorin
