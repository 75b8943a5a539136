#include "core/page_cleaning.h"

#include <string>

#include "core/binding_errors.h"
#include "cli/ink_overlay.h"
#include "image/cx_image.h"
#include "pelorin.h"

namespace pelorin::python {

CleanedPage CleanMonoPage(const imaging::Raster& mono) {
  const imaging::CxImage input(mono);
  EngineContext* context = PL_Init();
  if (context == nullptr) throw CleaningError("the rake engine could not start: out of memory");
  HGLOBAL handle = input.CopyToHandle();
  const std::int32_t status = handle == nullptr ? PL_OUT_OF_MEMORY : PL_Run(context, handle, nullptr);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  imaging::CxImage cleaned(0);
  const bool read = status == PL_OK && result != nullptr && cleaned.CreateFromHANDLE(result);
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  if (handle != nullptr) GlobalFree(handle);
  if (!read) throw CleaningError("the rake engine failed with status " + std::to_string(status));
  if (cleaned.GetWidth() != input.GetWidth() || cleaned.GetHeight() != input.GetHeight() || cleaned.GetBpp() != 1)
    throw CleaningError("the rake engine gave back a page of another size or depth");
  CleanedPage page{cleaned.GetRaster(), 0};
  page.image.xdpi = mono.xdpi;
  page.image.ydpi = mono.ydpi;
  page.removedPixels = cli::CountRemovedInk(mono, page.image);
  return page;
}

}  // namespace pelorin::python
