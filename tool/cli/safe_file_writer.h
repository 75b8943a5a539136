// Writing an output file so that no reader ever sees it half-written: the bytes go to a
// new temporary file in the target's folder, are flushed to disk, and the temporary file
// is then renamed to the target in one step. A run that is interrupted by SIGINT,
// SIGTERM or SIGHUP removes the temporary file it was writing before it ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pelorin::cli {

// Writes `bytes` as the file `path`. With `replaceExisting` false the final rename
// refuses to replace a file that exists by then (checked atomically by the file system),
// so a file that appeared since the batch was planned is kept. The new file has the
// permissions 0666 less the process's umask. Returns true on success; on failure the
// temporary file is removed, `path` is as it was, and `error` names the cause.
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes, bool replaceExisting,
                     std::string& error);

// Removes the temporary files that writes of `path` left behind in its folder when the
// process writing was killed outright (SIGKILL, a lost cluster worker), which no
// handler can clean up. Call it only when no write of `path` is under way. Returns the
// number of files removed.
int RemoveAbandonedTemporaryFiles(const std::string& path);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file that WriteFileSafely is
// writing at that moment, then end the process by the same signal. Call once, in the
// process that writes; processes forked afterwards must restore the default handlers.
void RemoveTemporaryFileOnSignals();

}  // namespace pelorin::cli
