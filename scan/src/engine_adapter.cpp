#include "engine_adapter.h"

#include "image/cx_image.h"
#include "pelorin.h"

namespace pelorin::scan {
namespace {

std::string EngineFailure(std::int32_t status) {
  switch (status) {
    case PL_REFUSED:
      return "the rake engine refused the page";
    case PL_OUT_OF_MEMORY:
      return "the rake engine ran out of memory";
    default:
      return "the rake engine failed with status " + std::to_string(status);
  }
}

}  // namespace

EngineOutcome RunEngine(const imaging::Raster& page) {
  EngineOutcome outcome;
  EngineContext* context = PL_Init();
  if (context == nullptr) {
    outcome.error = "the rake engine could not start: out of memory";
    return outcome;
  }
  HGLOBAL input = imaging::CxImage(page).CopyToHandle();
  if (input == nullptr) {
    PL_Done(context);
    outcome.error = "out of memory while handing the page to the rake engine";
    return outcome;
  }
  const std::int32_t status = PL_Run(context, input, nullptr);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  imaging::CxImage cleaned(0);
  if (status != PL_OK || result == nullptr)
    outcome.error = EngineFailure(status);
  else if (!cleaned.CreateFromHANDLE(result))
    outcome.error = "the rake engine's result cannot be read: " + cleaned.GetLastError();
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(input);
  if (!outcome.error.empty()) return outcome;
  if (cleaned.GetWidth() != static_cast<std::uint32_t>(page.width) ||
      cleaned.GetHeight() != static_cast<std::uint32_t>(page.height) || cleaned.GetBpp() != 1) {
    outcome.error = "the rake engine gave back a page of another size or depth";
    return outcome;
  }
  outcome.cleaned = cleaned.GetRaster();
  return outcome;
}

}  // namespace pelorin::scan
