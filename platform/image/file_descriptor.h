// FileDescriptor: owns an open file descriptor and closes it on every path out of a
// function, for the imaging layer's file reading and writing.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pelorin::imaging {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now, for a caller that must know whether the close failed (a write's last
  // error can surface there); the errno of the failure, or 0.
  int Close() {
    const int fd = std::exchange(fd_, -1);
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

}  // namespace pelorin::imaging
