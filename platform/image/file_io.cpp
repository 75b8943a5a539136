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

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(seed) + "-" + std::to_string(counter++);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    error = Describe("Cannot open the file", path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = Describe("Cannot open the file", path, EISDIR);
    return false;
  }
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      error = Describe("Cannot read the file", path, errno);
      bytes.clear();
      return false;
    }
    if (bytes.size() + static_cast<std::size_t>(count) > kMaxImageFileBytes) {
      error = "The file \"" + path + "\" is too large to open as an image.";
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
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
