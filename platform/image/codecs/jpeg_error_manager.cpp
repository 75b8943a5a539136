/*
 * Supplies the callbacks that turn libjpeg's reports into fields of a JpegErrorManager: a fatal
 * error ends the running step through a jump, while a warning is noted and lets it continue.
 */
#include "image/codecs/jpeg_error_manager.h"

#include <jerror.h>

namespace pelorin::imaging::jpeg_detail {
namespace {

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  manager->messageCode = manager->base.msg_code;
  manager->base.format_message(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

// Input that ended early, a marker inside the image data, or a lost restart marker; other warnings
// are only counted.
bool MeansMissingData(int messageCode) {
  return messageCode == JWRN_JPEG_EOF || messageCode == JWRN_HIT_MARKER || messageCode == JWRN_MUST_RESYNC;
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
  // libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped.
  if (level >= 0) return;
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  ++manager->warnings;
  if (manager->damage[0] == '\0' && MeansMissingData(manager->base.msg_code)) {
    manager->base.format_message(cinfo, manager->damage);
  }
}

void OnJpegOutput(j_common_ptr /*cinfo*/) {}

}  // namespace

void InstallJpegErrorManager(JpegErrorManager& manager, j_common_ptr cinfo) {
  cinfo->err = jpeg_std_error(&manager.base);
  manager.base.error_exit = OnJpegError;
  manager.base.emit_message = OnJpegMessage;
  manager.base.output_message = OnJpegOutput;
}

bool RunJpegGuarded(JpegErrorManager& manager, void (*step)(void*), void* context) {
  // Has to be in the frame that calls the step, because that frame is still alive when OnJpegError
  // jumps.
  if (setjmp(manager.jump) != 0) return false;
  step(context);
  return true;
}

}  // namespace pelorin::imaging::jpeg_detail
