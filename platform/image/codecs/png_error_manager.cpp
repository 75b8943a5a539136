/*
 * Turns a fatal libpng error into a false return value: the error function jumps back to the
 * setjmp call here.
 */
#include "image/codecs/png_error_manager.h"

#include <cstdio>

namespace pelorin::imaging::png_detail {

void OnPngError(png_structp png, png_const_charp message) {
  auto* manager = static_cast<PngErrorManager*>(png_get_error_ptr(png));
  // Copied before the jump and cut to 191 characters plus the terminator.
  std::snprintf(manager->message, sizeof manager->message, "%s", message ? message : "unknown error");
  std::longjmp(manager->jump, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

bool RunPngGuarded(PngErrorManager& manager, void (*step)(void*), void* context) {
  if (setjmp(manager.jump) != 0) return false;
  step(context);
  return true;
}

}  // namespace pelorin::imaging::png_detail
