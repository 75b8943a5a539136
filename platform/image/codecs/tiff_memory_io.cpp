/*
 * Lets libtiff work on a TiffMemoryFile through a set of callbacks that share its position and
 * choose input or output by its writing flag. Both open functions set that state first and then go
 * through Open, which attaches the callbacks, the message handlers and the allocation limit to the
 * new handle. Messages pass through Formatted on their way into TiffMessages.
 */
#include "image/codecs/tiff_memory_io.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <regex>

namespace pelorin::imaging::tiff_detail {
namespace {

TiffMemoryFile& FileOf(thandle_t handle) { return *static_cast<TiffMemoryFile*>(handle); }

std::uint64_t SizeOf(const TiffMemoryFile& file) { return file.writing ? file.output.size() : file.input.size(); }

// libtiff also reads back what it wrote, to link a new directory to the last one.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  TiffMemoryFile& file = FileOf(handle);
  const std::uint8_t* data = file.writing ? file.output.data() : file.input.data();
  const std::uint64_t size = SizeOf(file);
  // The position may lie past the end after a seek; testing it here also keeps size - position
  // from wrapping around.
  if (count < 0 || file.position >= size) return 0;
  const auto taken =
      static_cast<tmsize_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), size - file.position));
  std::memcpy(buffer, data + file.position, static_cast<std::size_t>(taken));
  file.position += static_cast<std::uint64_t>(taken);
  return taken;
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count) {
  TiffMemoryFile& file = FileOf(handle);
  if (!file.writing || count < 0) return -1;
  const std::uint64_t end = file.position + static_cast<std::uint64_t>(count);
  try {
    // The buffer only grows: writing in the middle overwrites in place, and a gap left by a seek
    // past the end is filled with zeros by resize. A failed allocation becomes -1, because the
    // exception must not unwind through libtiff's C code.
    if (end > file.output.size()) file.output.resize(end);
  } catch (const std::bad_alloc&) {
    file.outOfMemory = true;
    return -1;
  }
  std::memcpy(file.output.data() + file.position, buffer, static_cast<std::size_t>(count));
  file.position = end;
  return count;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TiffMemoryFile& file = FileOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file.position;
  if (whence == SEEK_END) base = SizeOf(file);
  // Refuses a sum that would not fit in 64 bits. A target past the end is accepted, and the file
  // grows only when something is written there.
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  file.position = base + offset;
  return file.position;
}

// There is nothing to close, since the caller owns the TiffMemoryFile and can still take its
// output after the handle is gone.
int CloseProc(thandle_t /*handle*/) { return 0; }

toff_t SizeProc(thandle_t handle) { return SizeOf(FileOf(handle)); }

int MapProc(thandle_t handle, void** base, toff_t* size) {
  TiffMemoryFile& file = FileOf(handle);
  // No mapping is offered while writing, because a resize of output can move the buffer and leave
  // libtiff with a dangling pointer.
  if (file.writing) return 0;
  // libtiff only reads through a mapping of a file opened for reading.
  *base = const_cast<std::uint8_t*>(file.input.data());
  *size = file.input.size();
  return 1;
}

void UnmapProc(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

// libtiff reports a strip or tile that starts past the end of the file as "got N
// bytes" with N the wrapped-around difference (18446744073709551389 for -227): such a
// count says only that the file is cut short or its offsets are wrong.
std::string WithoutWrappedCounts(std::string text) {
  static const std::regex kGot("got ([0-9]+) bytes(, expected [0-9]+)?");
  std::smatch match;
  if (!std::regex_search(text, match, kGot)) return text;
  const unsigned long long got = std::strtoull(match[1].str().c_str(), nullptr, 10);
  // An ordinary shortfall such as "got 100 bytes, expected 200" keeps its wording; only counts
  // from 2^63 up, which no real read can reach, are replaced.
  if (got < (1ULL << 63)) return text;
  return match.prefix().str() + "the data lies past the end of the file: it is truncated or corrupt" +
         match.suffix().str();
}

std::string Formatted(const char* module, const char* format, va_list arguments) {
  // The message body is cut at 511 characters; the module name is put in front afterwards and does
  // not count towards that.
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  return WithoutWrappedCounts(module && *module ? std::string(module) + ": " + text : text);
}

int OnError(TIFF* /*tif*/, void* user, const char* module, const char* format, va_list arguments) {
  auto* messages = static_cast<TiffMessages*>(user);
  // Later errors are often mere consequences of the first, so they do not replace it. Returning 1
  // tells libtiff that the message is dealt with and need not go on to the process-wide handlers.
  if (messages->firstError.empty()) messages->firstError = Formatted(module, format, arguments);
  return 1;
}

int OnWarning(TIFF* /*tif*/, void* user, const char* module, const char* format, va_list arguments) {
  static_cast<TiffMessages*>(user)->lastWarning = Formatted(module, format, arguments);
  return 1;
}

// These handlers are shared by the whole process, so the change also reaches libtiff calls made
// elsewhere in it; call_once keeps threads that open files together from racing here.
void SilenceProcessWideHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

TiffHandle Open(TiffMemoryFile& file, TiffMessages& messages, const char* mode) {
  SilenceProcessWideHandlers();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) {
    messages.firstError = "not enough memory";
    return nullptr;
  }
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &messages);
  TIFF* tif = TIFFClientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                UnmapProc, options);
  // The options are needed only during the open and are freed whether or not it succeeded. A null
  // tif gives an empty TiffHandle, whose closer is not run.
  TIFFOpenOptionsFree(options);
  return TiffHandle(tif);
}

}  // namespace

TiffHandle OpenTiffForReading(TiffMemoryFile& file, TiffMessages& messages) {
  file.writing = false;
  file.position = 0;
  return Open(file, messages, "r");
}

TiffHandle OpenTiffForWriting(TiffMemoryFile& file, TiffMessages& messages) {
  // The callbacks consult writing and position from their first call, which can come during the
  // open itself, so the state is set beforehand and old output is dropped.
  file.writing = true;
  file.position = 0;
  file.output.clear();
  return Open(file, messages, "w");
}

}  // namespace pelorin::imaging::tiff_detail
