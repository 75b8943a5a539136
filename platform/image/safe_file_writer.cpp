#include "image/safe_file_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <utility>

#include "image/file_descriptor.h"

namespace pelorin::imaging {
namespace {

// The named temporary file being written, for the signal handler; only changed while
// the cleanup signals are blocked, so the handler never sees a half-copied name.
char g_temporaryPath[PATH_MAX];
volatile sig_atomic_t g_temporaryPathSet = 0;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// How often a temporary name is drawn again when one is taken.
constexpr int kNameAttempts = 100;

void OnTerminatingSignal(int signalNumber) {
  if (g_temporaryPathSet) ::unlink(g_temporaryPath);
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kCleanupSignals) sigaddset(&set, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalBlock() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

std::string Describe(const std::string& path, int cause) { return "cannot write " + path + ": " + std::strerror(cause); }

std::string Refusal(const std::string& path) { return "will not replace " + path + ", which already exists"; }

// Writes all bytes and flushes them to disk; the errno of a failure, or 0.
int WriteAndFlush(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(count);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

// ".NAME.xxxxxx" in the target's folder, with six random letters and digits.
std::string TemporaryPathFor(const std::string& folder, const std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string path = folder + "." + name + ".";
  for (int i = 0; i < 6; ++i) path += kLetters[pick(generator)];
  return path;
}

void Register(const std::string& temporary) {
  std::memcpy(g_temporaryPath, temporary.c_str(), temporary.size() + 1);
  g_temporaryPathSet = 1;
}

void Unregister() { g_temporaryPathSet = 0; }

// Renames without replacing an existing target. File systems that cannot do that in
// one step get a hard link, which fails on an existing target just the same.
int RenameWithoutReplacing(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

struct Target {
  std::string path;
  std::string folder;  // with its final slash; empty for the current folder
  std::string name;
  bool keepMode = false;  // a replaced file keeps its permission bits
  mode_t mode = 0;
};

enum class Outcome { kDone, kFailed, kUseNamedFile };

// Gives the complete unnamed file `fd` the target's name through its /proc entry.
Outcome LinkIntoPlace(int fd, const Target& target, bool replaceExisting, std::string& error) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (!replaceExisting) {
    if (::linkat(AT_FDCWD, self, AT_FDCWD, target.path.c_str(), AT_SYMLINK_FOLLOW) == 0) return Outcome::kDone;
    if (errno != EEXIST) return Outcome::kUseNamedFile;
    error = Refusal(target.path);
    return Outcome::kFailed;
  }
  // The two calls run with the cleanup signals held back, so only SIGKILL can end the
  // process while the complete file carries the temporary name.
  SignalBlock block;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temporary = TemporaryPathFor(target.folder, target.name);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return Outcome::kUseNamedFile;
    }
    if (::rename(temporary.c_str(), target.path.c_str()) == 0) return Outcome::kDone;
    const int cause = errno;
    ::unlink(temporary.c_str());
    error = Describe(target.path, cause);
    return Outcome::kFailed;
  }
  return Outcome::kUseNamedFile;
}

Outcome WriteUnnamed(const Target& target, std::span<const std::uint8_t> bytes, const SafeWriteOptions& options,
                     std::string& error) {
  FileDescriptor file(::open(target.folder.empty() ? "." : target.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                         options.newFileMode));
  if (file.get() < 0) return Outcome::kUseNamedFile;
  int cause = target.keepMode && ::fchmod(file.get(), target.mode) != 0 ? errno : 0;
  if (cause == 0) cause = WriteAndFlush(file.get(), bytes);
  if (cause != 0) {
    error = Describe(target.path, cause);
    return Outcome::kFailed;
  }
  return LinkIntoPlace(file.get(), target, options.replaceExisting, error);
}

bool WriteNamed(const Target& target, std::span<const std::uint8_t> bytes, const SafeWriteOptions& options,
                std::string& error) {
  std::string temporary;
  int fd = -1;
  int cause = EEXIST;
  for (int attempt = 0; fd < 0 && cause == EEXIST && attempt < kNameAttempts; ++attempt) {
    temporary = TemporaryPathFor(target.folder, target.name);
    SignalBlock block;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.newFileMode);
    cause = errno;
    if (fd >= 0) Register(temporary);
  }
  if (fd < 0) {
    error = Describe(target.path, cause);
    return false;
  }
  FileDescriptor file(fd);
  cause = target.keepMode && ::fchmod(fd, target.mode) != 0 ? errno : 0;
  if (cause == 0) cause = WriteAndFlush(fd, bytes);
  if (const int closeCause = file.Close(); cause == 0) cause = closeCause;

  SignalBlock block;
  if (cause == 0) {
    const int renamed = options.replaceExisting ? ::rename(temporary.c_str(), target.path.c_str())
                                                : RenameWithoutReplacing(temporary.c_str(), target.path.c_str());
    if (renamed != 0) cause = errno;
  }
  if (cause != 0) ::unlink(temporary.c_str());
  Unregister();
  if (cause == 0) return true;
  error = cause == EEXIST && !options.replaceExisting ? Refusal(target.path) : Describe(target.path, cause);
  return false;
}

}  // namespace

bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes, const SafeWriteOptions& options,
                     std::string& error) {
  Target target;
  target.path = path;
  const std::size_t slash = path.find_last_of('/');
  target.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  target.name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (target.folder.size() + target.name.size() + 8 >= PATH_MAX) {
    error = Describe(path, ENAMETOOLONG);
    return false;
  }
  struct stat existing {};
  if (options.replaceExisting && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    target.keepMode = true;
    target.mode = existing.st_mode & 07777;
  }
  switch (WriteUnnamed(target, bytes, options, error)) {
    case Outcome::kDone:
      return true;
    case Outcome::kFailed:
      return false;
    case Outcome::kUseNamedFile:
      break;
  }
  return WriteNamed(target, bytes, options, error);
}

void RemoveTemporaryFileOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kCleanupSignals) ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace pelorin::imaging
