// A caller that links Pelorin.dll through its import library, as the viewer does:
// its import table names the five exports by ordinal only. It calls each of them
// once on a page that the engine refuses, so that nothing depends on the stages.
// Exit status 0 when every call answers as documented.
#include <cstdio>
#include <cstring>

#include "pelorin.h"

int main() {
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 48 + 4);
  EngineContext* context = PL_Init();
  if (dib == nullptr || context == nullptr) {
    std::printf("FAILED: no memory\n");
    return 1;
  }
  const bool refused = PL_Run(context, dib, nullptr) == PL_REFUSED;  // biClrUsed is 0
  const bool noResult = PL_GetRemoveRakeImage(context) == nullptr;
  const bool nullDestroyed = PL_DestroyRemoveRakeImage(nullptr) == nullptr;
  PL_Done(context);
  GlobalFree(dib);

  const bool passed = refused && noResult && nullDestroyed;
  std::printf("%s: the exports answer through the import library\n", passed ? "PASSED" : "FAILED");
  return passed ? 0 : 1;
}
