// libFuzzer target: a packed DIB handed over in a global memory handle, as the engine's
// result reaches CxImage::CreateFromHANDLE. A DIB that loads must come back unchanged
// through CopyToHandle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "decode_checks.h"
#include "image/cx_image.h"
#include "win32/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pelorin::imaging::CxImage;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
  if (handle == nullptr) return 0;
  if (size > 0) {
    std::memcpy(GlobalLock(handle), data, size);
    GlobalUnlock(handle);
  }
  CxImage image(0);
  const bool loaded = image.CreateFromHANDLE(handle);
  if (loaded != image.IsValid() || GlobalSize(handle) != size) std::abort();
  GlobalFree(handle);
  if (!loaded) return 0;
  pelorin::imaging::fuzz::CheckDecodeResult({image.GetRaster(), {}});

  HGLOBAL copy = image.CopyToHandle();
  if (copy == nullptr) return 0;
  CxImage again(0);
  if (!again.CreateFromHANDLE(copy) || again.GetRaster().pixels != image.GetRaster().pixels ||
      again.GetRaster().palette != image.GetRaster().palette)
    std::abort();
  GlobalFree(copy);
  return 0;
}
