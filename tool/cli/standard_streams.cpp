/*
 * Gives "-" its meaning on the command line. SettleStandardStreams checks the options before
 * planning, and StandardInputNamingRefusal checks the finished plan for outputs that would have to
 * be named after "-". CopyStandardInput then spools the input into memory under a path, and
 * WriteStandardOutput sends a finished image out. Both go through WriteAll, which leaves the cause
 * of a failure in errno.
 */
#include "cli/standard_streams.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "batch/output_naming.h"
#include "image/file_io.h"

namespace pelorin::cli {
namespace {

// Writes all of `bytes` to `fd`, through interruptions and short writes.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  // Each pass drops what was accepted: if 4 of 10 bytes are written, the next call gets the
  // remaining 6.
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so one is supplied for the callers, which turn errno
    // into their message.
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace

bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

bool IsStandardStream(const std::optional<std::string>& path) { return path && IsStandardStream(*path); }

std::string SettleStandardStreams(batch::Options& options) {
  const bool fromInput = std::any_of(options.inputs.begin(), options.inputs.end(),
                                     [](const std::string& input) { return IsStandardStream(input); });
  if (fromInput && options.inputs.size() > 1)
    return "standard input (-) can only be the one input";
  if (fromInput && !options.outputFile)
    return "standard input (-) has no name to write the cleaned image beside: name it with -o FILE, or -o - "
           "for standard output";
  // From here on only -o - matters; a named output file leaves the format as it was given.
  if (!IsStandardStream(options.outputFile)) return {};
  if (IsStandardStream(options.report))
    return "-o - and --report - cannot both write to standard output (name a report file)";
  if (!options.format && options.inputs.size() == 1)
    options.format = batch::CleanedTargetFor(options.inputs.front(), {}, std::nullopt,
                                             batch::CleanedPageKinds(options.scan.keepTones))
                         .format;
  return {};
}

std::string StandardInputNamingRefusal(const batch::Options& options, const batch::BatchPlan& plan) {
  // Several files cannot include standard input, which SettleStandardStreams allows only as the
  // sole input.
  if (plan.files.size() != 1 || !IsStandardStream(plan.files.front().input)) return {};
  const batch::PlannedFile& file = plan.files.front();
  // A planned path that differs from the one given means the option named a folder and the file
  // name was derived from the input.
  if (file.overlay && options.diff && file.overlay->path != *options.diff)
    return "standard input (-) has no name for an overlay in a folder: name the file with --diff FILE";
  if (file.report && options.report && *file.report != *options.report)
    return "standard input (-) has no name for a report in a folder: name the file with --report FILE";
  return {};
}

std::string CopyStandardInput(std::string& error) {
  // Without MFD_CLOEXEC: the path below opens it in the forked workers too.
  const int copy = ::memfd_create("pelorin-standard-input", 0);
  if (copy < 0) {
    error = std::string("cannot keep standard input: ") + std::strerror(errno);
    return {};
  }
  std::array<std::uint8_t, 1 << 16> buffer{};
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read standard input: ") + std::strerror(errno);
      break;
    }
    // End of input counts as empty only when nothing was read before it.
    if (got == 0 && total == 0) {
      error = "standard input is empty";
      break;
    }
    // The descriptor stays open on purpose, since the path works only while it does. A forked
    // worker inherits the same number, and opening the path starts reading at the first byte, not
    // where the writing stopped.
    if (got == 0) return "/proc/self/fd/" + std::to_string(copy);
    total += static_cast<std::uint64_t>(got);
    // Checked before the block is stored, so the copy never grows past the limit. The shift by 20
    // in the message turns bytes into MiB.
    if (total > imaging::kMaxImageFileBytes) {
      error = "standard input holds more than " + std::to_string(imaging::kMaxImageFileBytes >> 20) +
              " MiB, more than any image the tool reads";
      break;
    }
    if (!WriteAll(copy, {buffer.data(), static_cast<std::size_t>(got)})) {
      error = std::string("cannot keep standard input: ") + std::strerror(errno);
      break;
    }
  }
  ::close(copy);
  // Reached only through a break, with error already set; the empty path is what tells the caller.
  return {};
}

bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string& error) {
  if (WriteAll(STDOUT_FILENO, bytes)) return true;
  error = std::string("cannot write to standard output: ") + std::strerror(errno);
  return false;
}

}  // namespace pelorin::cli
