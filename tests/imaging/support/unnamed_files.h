// Whether a process is writing a file that has no name yet (O_TMPFILE), for the tests
// that kill a writer in the middle of a write. Standalone, so that the tool's tests can
// include it too.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pelorin::test_support {

// True when process `pid` holds open a file of `folder` (an absolute path without
// links) that has no name yet: its descriptor reads "FOLDER/#INODE (deleted)".
inline bool WritesAnUnnamedFileIn(pid_t pid, const std::string& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
    if (target.starts_with(folder + "/#") && target.ends_with(" (deleted)")) return true;
  }
  return false;
}

}  // namespace pelorin::test_support
