/*
 * Files are told apart in two ways: by device and inode when they exist, and by resolved path when
 * an output is still to be created. AddInput fills the set of inputs that CheckExisting consults
 * for both Claim and Recheck, so an input added after a Claim was not considered by it. Only Claim
 * reserves anything.
 */
#include "batch/output_guard.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "image/file_io.h"

namespace pelorin::batch {
namespace {

// The path with every existing folder (and the file itself, when it exists) resolved,
// so that two spellings of one place compare equal.
std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  // weakly_canonical accepts a path whose tail does not exist yet, as with a new output. If it
  // fails, the path is only tidied as text and symbolic links in it stay unresolved.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal().string() : resolved.string();
}

}  // namespace

std::string OutputGuard::AddInput(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::string("cannot open it: ") + std::strerror(errno);
  if (std::string refusal = imaging::NotARegularFile(status.st_mode); !refusal.empty()) return refusal;
  inputs_.insert({status.st_dev, status.st_ino});
  return {};
}

std::string OutputGuard::CheckExisting(const std::string& path, bool existingAllowed) const {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  if (S_ISDIR(status.st_mode)) return "cannot write " + path + ": it is a folder";
  // Tested before `existingAllowed`, so permission to replace files does not extend to inputs.
  if (inputs_.contains({status.st_dev, status.st_ino}))
    return "will not write " + path + ": it is an input of this run, and inputs are never replaced";
  if (!existingAllowed)
    return "will not replace " + path + ", which already exists (use " +
           options::SpelledFor(options::RowOf(options::OptionId::kForce), front_) + " to replace it)";
  return {};
}

std::string OutputGuard::Claim(const std::string& path) {
  // Resolved before the output exists, so "out/a.png" and "out/../out/a.png" count as one claim
  // even while there is no inode to compare.
  const std::string resolved = ResolvedPath(path);
  if (claimedPaths_.contains(resolved)) return "will not write " + path + " twice in one run";
  if (std::string refusal = CheckExisting(path, replaceExisting_); !refusal.empty()) return refusal;
  struct stat status {};
  // Two hard links to one file have different resolved paths but the same inode. When replacing is
  // allowed, the second of them gets this far and is refused here, because the insert finds the
  // pair already present.
  if (::stat(path.c_str(), &status) == 0) {
    if (!claimedFiles_.insert({status.st_dev, status.st_ino}).second)
      return "will not write " + path + " twice in one run";
  }
  // Reached only when every test has passed, so a refused path is not reserved.
  claimedPaths_.insert(resolved);
  return {};
}

std::string OutputGuard::Recheck(const std::string& path) const { return CheckExisting(path, true); }

}  // namespace pelorin::batch
