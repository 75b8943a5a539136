// The five exported functions.
#include "interface/engine_context.h"
#include "interface/page_exchange.h"
#include "interface/process_page.h"
#include "memory/engine_memory.h"
#include "pelorin.h"
#include "pipeline/run_scope.h"

extern "C" {

PL_API EngineContext* PL_CALL PL_Init(void) { return pelorin::EngineNew<EngineContext>(); }

PL_API void PL_CALL PL_Done(EngineContext* context) {
  if (context == nullptr) return;
  pelorin::ReleasePageBitmap(context->page);
  pelorin::EngineFree(context);
}

PL_API int32_t PL_CALL PL_Run(EngineContext* context, HGLOBAL dib, void* /*reserved*/) {
  if (context == nullptr) return PL_NO_CONTEXT;

  // The previous page goes before the new DIB is read, so a refused run leaves the context empty.
  // The old result handle is only forgotten, not freed, because it belongs to the caller.
  pelorin::ReleasePageBitmap(context->page);
  context->page = nullptr;
  context->result = nullptr;

  pelorin::PageBitmap* page = pelorin::PageFromDib(dib);
  if (page == nullptr) return PL_REFUSED;

  int32_t status = 0;
  {
    // The inner block ends `run` as soon as ProcessPage returns, before the result DIB is built.
    const pelorin::RunScope run;
    status = pelorin::ProcessPage(*page);
  }
  if (status != 0) {
    pelorin::ReleasePageBitmap(page);
    return status;
  }
  // ProcessPage has already complemented a polarity 1 page, so the label must follow the bits.
  page->polarity = 0;
  HGLOBAL result = pelorin::DibFromPage(*page);
  if (result == nullptr) {
    pelorin::ReleasePageBitmap(page);
    return PL_OUT_OF_MEMORY;
  }
  // Stored only once both exist; every earlier return leaves page and result null.
  context->page = page;
  context->result = result;
  return PL_OK;
}

PL_API HGLOBAL PL_CALL PL_GetRemoveRakeImage(EngineContext* context) {
  return context == nullptr ? nullptr : context->result;
}

PL_API HGLOBAL PL_CALL PL_DestroyRemoveRakeImage(HGLOBAL image) { return GlobalFree(image); }

}  // extern "C"
