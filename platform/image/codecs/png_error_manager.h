// The one place where libpng's error reporting is caught.
//
// libpng reports a fatal error by calling an error function that must not return.
// OnPngError records the message in the PngErrorManager given to libpng as its error
// pointer and jumps back into RunPngGuarded, which then returns false. The jump skips
// destructors, so a guarded step keeps only trivially destructible locals and
// leaves every allocation that must outlive an error to its caller.
#pragma once

#include <png.h>

#include <csetjmp>
#include <type_traits>

namespace pelorin::imaging::png_detail {

struct PngErrorManager {
  std::jmp_buf jump;
  char message[192] = {};
};

// The error and warning functions to hand to png_create_read_struct or
// png_create_write_struct, with the manager as error pointer. Warnings are dropped.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message);
void OnPngWarning(png_structp png, png_const_charp message);

// Runs step(context). Returns true when it finished, or false with manager.message
// set when libpng reported an error on the way.
bool RunPngGuarded(PngErrorManager& manager, void (*step)(void*), void* context);

// The same for a callable, which is run by reference.
template <class Step>
bool RunPngGuarded(PngErrorManager& manager, Step& step) {
  static_assert(std::is_trivially_destructible_v<Step>, "a guarded step must survive a jump");
  return RunPngGuarded(
      manager, [](void* context) { (*static_cast<Step*>(context))(); }, &step);
}

}  // namespace pelorin::imaging::png_detail
