#include "peers/pelorin_peer.h"

#include <optional>

#include "formgen/dib_handoff.h"

namespace pelorin::bench {

HGLOBAL RunPelorinOnDib(HGLOBAL dib) {
  EngineContext* context = PL_Init();
  HGLOBAL result = PL_Run(context, dib, nullptr) == PL_OK ? PL_GetRemoveRakeImage(context) : nullptr;
  PL_Done(context);
  return result;
}

formgen::BitPage RunPelorin(const formgen::BitPage& page) {
  HGLOBAL dib = formgen::MakePackedDib(page, 0);
  HGLOBAL result = RunPelorinOnDib(dib);
  std::optional<formgen::BitPage> cleaned = formgen::PageFromPackedDib(result);
  PL_DestroyRemoveRakeImage(result);
  GlobalFree(dib);
  return cleaned.value_or(formgen::BitPage());
}

}  // namespace pelorin::bench
