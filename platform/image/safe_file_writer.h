// Writing a whole file so that no reader ever sees it half-written and no run that is
// stopped, even by SIGKILL, leaves a damaged file under the target's name.
//
// Where the file system allows it (Linux O_TMPFILE), the bytes go to an unnamed file in
// the target's folder, are flushed to disk, and the file gets its name only when
// complete: a kill while writing leaves nothing behind. Without replacing, the name is
// linked in one step that fails when the target exists. Replacing a file needs a name
// to rename from, so the complete file is linked under a temporary name ".NAME.xxxxxx"
// and at once renamed over the target; only a SIGKILL between those two calls leaves
// that complete temporary file behind. Elsewhere the bytes go to a named temporary file
// ".NAME.xxxxxx" that is renamed into place, and a SIGKILL while writing leaves it.
// Either way the target holds its old or its new content, never a mix.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace pelorin::imaging {

struct SafeWriteOptions {
  // Replace a file that exists at the target. Without it the write refuses such a file,
  // checked atomically by the file system, so a file that appears meanwhile is kept.
  bool replaceExisting = true;
  // Permission bits of a new file, less the process's umask. A replaced file keeps its
  // own permission bits.
  mode_t newFileMode = 0666;
};

// Writes `bytes` as the file `path`. Returns true on success; on failure no temporary
// file is left, `path` is as it was, and `error` reads "cannot write PATH: CAUSE" (or
// "will not replace PATH, which already exists").
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes, const SafeWriteOptions& options,
                     std::string& error);

// Makes SIGINT, SIGTERM and SIGHUP remove the named temporary file that WriteFileSafely
// is writing at that moment, then end the process by the same signal. Call once, in a
// process with one writing thread; processes forked afterwards must restore the default
// handlers.
void RemoveTemporaryFileOnSignals();

}  // namespace pelorin::imaging
