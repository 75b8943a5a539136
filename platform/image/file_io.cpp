#include "image/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace pelorin::imaging {
namespace {

std::string Describe(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error) + ".";
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string TooLarge(const std::string& path) {
  return "The file \"" + path + "\" is too large to open as an image.";
}

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(seed) + "-" + std::to_string(counter++);
}

}  // namespace

std::string NotARegularFile(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "it is a folder, not an image file";
  const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "of an unknown kind";
  return std::string("it is not a regular file but ") + kind;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   const FileHeadCheck& headCheck) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO that has no writer, or a device, must not wait; the
  // file type is then checked on the descriptor, so a swapped path cannot slip past.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    error = Describe("Cannot open the file", path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    error = Describe("Cannot open the file", path, errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = Describe("Cannot open the file", path, EISDIR);
    return false;
  }
  if (std::string refusal = NotARegularFile(info.st_mode); !refusal.empty()) {
    error = "Cannot open the file \"" + path + "\": " + refusal + ".";
    return false;
  }
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  if (fileSize > kMaxImageFileBytes) {
    error = TooLarge(path);
    return false;
  }
  std::uint8_t chunk[65536];
  bool headJudged = !headCheck;
  for (;;) {
    const std::size_t wanted = headJudged ? sizeof chunk : kFileHeadBytes - bytes.size();
    const ssize_t count = ::read(file.get(), chunk, wanted);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = Describe("Cannot read the file", path, errno);
      bytes.clear();
      return false;
    }
    if (bytes.size() + static_cast<std::size_t>(count) > kMaxImageFileBytes) {
      error = TooLarge(path);
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
    if (!headJudged && (count == 0 || bytes.size() == kFileHeadBytes)) {
      headJudged = true;
      if (std::string refusal = headCheck(bytes, fileSize); !refusal.empty()) {
        error = std::move(refusal);
        bytes.clear();
        return false;
      }
    }
    if (count == 0) return true;
  }
}

bool WriteWholeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  const std::string temporary = TemporaryNameFor(path);
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() < 0) {
    error = Describe("Cannot create a file beside", path, errno);
    return false;
  }
  // A replaced file keeps its permissions; a new one gets the usual ones from the umask.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) ::fchmod(file.get(), existing.st_mode & 07777);
  auto fail = [&](const char* what, int cause) {
    ::close(file.release());
    ::unlink(temporary.c_str());
    error = Describe(what, path, cause);
    return false;
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot write the file", errno);
    }
    written += static_cast<std::size_t>(count);
  }
  if (::fsync(file.get()) != 0) return fail("Cannot write the file", errno);
  if (::close(file.release()) != 0) {
    const int cause = errno;
    ::unlink(temporary.c_str());
    error = Describe("Cannot write the file", path, cause);
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int cause = errno;
    ::unlink(temporary.c_str());
    error = Describe("Cannot replace the file", path, cause);
    return false;
  }
  return true;
}

}  // namespace pelorin::imaging
