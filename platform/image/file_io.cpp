#include "image/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "image/file_descriptor.h"

namespace pelorin::imaging {
namespace {

std::string Describe(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error) + ".";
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

}  // namespace pelorin::imaging
