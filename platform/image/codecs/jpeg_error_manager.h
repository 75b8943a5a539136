// The one place where libjpeg's error reporting is caught.
//
// libjpeg reports a fatal error through error_exit, which must not return.
// JpegErrorManager replaces it: the message is formatted into the manager and
// control jumps back into RunJpegGuarded, which then returns false. Warnings are
// counted, never printed; one that says the image data ended early or broke off
// (libjpeg then fills the rest and goes on) is kept as `damage`, so that the decoder
// does not pass the result off as whole. The jump skips destructors, so a guarded step keeps only trivially
// destructible locals and leaves every allocation that must outlive an error to its
// caller.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>
#include <type_traits>

namespace pelorin::imaging::jpeg_detail {

struct JpegErrorManager {
  jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is a pointer to the manager
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  int messageCode = 0;
  int warnings = 0;
  char damage[JMSG_LENGTH_MAX] = {};  // the first warning of missing or broken image data
};

// Fills `manager` and makes it the error handler that `cinfo` will use; call before
// jpeg_create_decompress or jpeg_create_compress.
void InstallJpegErrorManager(JpegErrorManager& manager, j_common_ptr cinfo);

// Runs step(context). Returns true when it finished, or false with the manager's
// message and messageCode set when libjpeg reported an error on the way.
bool RunJpegGuarded(JpegErrorManager& manager, void (*step)(void*), void* context);

// The same for a callable, which is run by reference.
template <class Step>
bool RunJpegGuarded(JpegErrorManager& manager, Step& step) {
  static_assert(std::is_trivially_destructible_v<Step>, "a guarded step must survive a jump");
  return RunJpegGuarded(
      manager, [](void* context) { (*static_cast<Step*>(context))(); }, &step);
}

}  // namespace pelorin::imaging::jpeg_detail
