// The rules that keep a batch from destroying files: an output never replaces an input
// of the batch (compared by device and inode, so a symbolic link, a hard link or another
// spelling of an input's path counts as the input), never replaces an existing file
// unless --force was given, is never a folder, and no path is written twice in one batch.
#pragma once

#include <set>
#include <string>
#include <sys/types.h>
#include <utility>

#include "options/option_table.h"

namespace pelorin::batch {

class OutputGuard {
 public:
  // `replaceExisting` is --force; messages name it as `front` spells it.
  explicit OutputGuard(bool replaceExisting, options::Front front = options::kTool)
      : replaceExisting_(replaceExisting), front_(front) {}

  // Records an input of the batch. Every input is recorded before the first Claim.
  // Returns an empty string, or why the input cannot be read (it does not exist, it is
  // not a regular file: a folder, a device, a FIFO); such an input is not processed.
  std::string AddInput(const std::string& path);

  // Checks whether `path` may be written by this batch and, when it may, reserves it so
  // that no later output of the batch is written there. Returns an empty string, or the
  // reason the path is refused, which names the path.
  std::string Claim(const std::string& path);

  // Checks again, right before `path` is written, that it has not become one of the
  // inputs or a folder in the meantime; the existence rule is kept by the write itself.
  // Returns an empty string or the reason.
  std::string Recheck(const std::string& path) const;

 private:
  using Identity = std::pair<dev_t, ino_t>;

  std::string CheckExisting(const std::string& path, bool existingAllowed) const;

  bool replaceExisting_;
  options::Front front_;
  std::set<Identity> inputs_;
  std::set<Identity> claimedFiles_;
  std::set<std::string> claimedPaths_;
};

}  // namespace pelorin::batch
