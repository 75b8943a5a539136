/*
 * Runs jobs in forked child processes and collects their replies over one Unix socket pair per
 * child. Each message is a frame: an 8-byte length in native byte order, then that many bytes.
 * Submit sends a frame to an idle worker or forks a new one, RunWorker answers it in the child,
 * and Wait polls the busy sockets and lets Collect gather the reply piece by piece. The parent's
 * reads never block on a half-sent reply, while the child uses plain blocking reads. Bury reaps a
 * worker that has ended and turns its exit status into the failure text.
 */
#include "cli/worker_pool.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/process_heap.h"

namespace pelorin::cli {
namespace {

using FrameLength = std::uint64_t;

// Replies larger than this cannot come from a sound worker: a cleaned page and its
// overlay of the largest page the imaging layer accepts stay well below it.
constexpr FrameLength kMaxFrame = FrameLength{1} << 34;

// A stream socket may take only part of the data, so the loop goes on from where the last send
// stopped. MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
// end the process.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::send(fd, data, size, MSG_NOSIGNAL);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool WriteFrame(int fd, std::span<const std::uint8_t> body) {
  const FrameLength length = body.size();
  return WriteAll(fd, reinterpret_cast<const std::uint8_t*>(&length), sizeof length) &&
         WriteAll(fd, body.data(), body.size());
}

// Blocking read of exactly `size` bytes; false at the end of the stream or on an error.
bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::read(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool ReadFrame(int fd, std::vector<std::uint8_t>& body) {
  FrameLength length = 0;
  // The length is checked before the resize, so a bad prefix cannot ask for a huge allocation.
  if (!ReadAll(fd, reinterpret_cast<std::uint8_t*>(&length), sizeof length) || length > kMaxFrame) return false;
  body.resize(length);
  return ReadAll(fd, body.data(), body.size());
}

std::string DescribeEnd(int status) {
  if (WIFSIGNALED(status)) {
    const int signalNumber = WTERMSIG(status);
    return "the worker process was killed by signal " + std::to_string(signalNumber) + " (" +
           ::strsignal(signalNumber) + ")";
  }
  if (WIFEXITED(status)) return "the worker process stopped with status " + std::to_string(WEXITSTATUS(status));
  return "the worker process stopped";
}

}  // namespace

WorkerPool::WorkerPool(int capacity, Handler handler)
    : capacity_(capacity < 1 ? 1 : capacity), handler_(std::move(handler)) {}

// An idle worker is blocked reading its next job and leaves its loop when the socket closes; a
// busy one would not notice until its handler returned, hence the signal. All workers are told to
// stop before the first wait, so they wind down in parallel.
WorkerPool::~WorkerPool() {
  for (Worker& worker : workers_) {
    if (worker.busy) ::kill(worker.pid, SIGTERM);
    ::close(worker.socket);
  }
  for (Worker& worker : workers_) {
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

int WorkerPool::InFlight() const {
  int count = 0;
  for (const Worker& worker : workers_) count += worker.busy ? 1 : 0;
  return count;
}

std::string WorkerPool::Start(Worker& worker) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return std::string("cannot start a worker process: ") + std::strerror(errno);
  // Empties the stdio buffers so that the child does not inherit pending output and print it a
  // second time.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved because the close calls below may change errno.
    const int cause = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    return std::string("cannot start a worker process: ") + std::strerror(cause);
  }
  if (pid == 0) {
    ::close(ends[0]);
    // The fork copies the pool's ends of the earlier workers' sockets. Kept open here, they would
    // stop those workers from seeing the end of their stream when the pool closes its own copy.
    for (const Worker& other : workers_) ::close(other.socket);
    RunWorker(ends[1]);
  }
  ::close(ends[1]);
  worker.pid = pid;
  worker.socket = ends[0];
  return {};
}

// Leaves only through _exit, so the exit handlers and static destructors copied from the parent
// never run in the child. The status is 0 when no further job can be read, 70 when the handler
// throws and 1 when the reply cannot be sent.
void WorkerPool::RunWorker(int socket) {
  // Handlers installed by the parent survive a fork; the defaults let the destructor's SIGTERM end
  // a busy worker.
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signalNumber, SIG_DFL);
  // A worker cleans page after page of much the same size: its footprint stays that
  // of its largest page.
  batch::KeepPageSizedBlocks();
  std::vector<std::uint8_t> job;
  while (ReadFrame(socket, job)) {
    std::vector<std::uint8_t> reply;
    try {
      reply = handler_(job);
    } catch (...) {
      ::_exit(70);
    }
    if (!WriteFrame(socket, reply)) ::_exit(1);
  }
  ::_exit(0);
}

std::string WorkerPool::Submit(std::uint64_t ticket, std::span<const std::uint8_t> job) {
  for (std::size_t i = 0; i < workers_.size();) {
    Worker& worker = workers_[i];
    if (worker.busy) {
      ++i;
      continue;
    }
    if (WriteFrame(worker.socket, job)) {
      worker.busy = true;
      worker.ticket = ticket;
      return {};
    }
    // Bury erases entry i, so the next worker moves into that place and i must not advance.
    Bury(i);  // an idle worker that went away: start afresh below
  }
  if (static_cast<int>(workers_.size()) >= capacity_) return "no worker process is free";
  Worker worker;
  if (std::string failure = Start(worker); !failure.empty()) return failure;
  workers_.push_back(std::move(worker));
  // Taken after push_back, which may move the whole vector.
  Worker& started = workers_.back();
  if (!WriteFrame(started.socket, job)) return Bury(workers_.size() - 1);
  started.busy = true;
  started.ticket = ticket;
  return {};
}

std::string WorkerPool::Bury(std::size_t index) {
  Worker& worker = workers_[index];
  int status = 0;
  ::close(worker.socket);
  while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(index));
  return DescribeEnd(status);
}

// Progress is kept in the worker between calls: if 5 of the 8 header bytes have come, the next
// call asks for the remaining 3. The body is sized once the header is complete.
std::optional<WorkerPool::Completion> WorkerPool::Collect(std::size_t index) {
  Worker& worker = workers_[index];
  // Ends the worker; `why` overrides the description of how its process ended.
  auto ended = [&](const std::string& why) {
    Completion completion;
    completion.ticket = worker.ticket;
    const std::string how = Bury(index);
    completion.failure = why.empty() ? how : why;
    return completion;
  };
  for (;;) {
    const bool inHeader = worker.headerFilled < sizeof worker.header;
    std::uint8_t* target = inHeader ? worker.header + worker.headerFilled : worker.body.data() + worker.bodyFilled;
    const std::size_t wanted = inHeader ? sizeof worker.header - worker.headerFilled : worker.body.size() - worker.bodyFilled;
    if (wanted > 0) {
      const ssize_t count = ::recv(worker.socket, target, wanted, MSG_DONTWAIT);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
      if (count <= 0) return ended("");
      (inHeader ? worker.headerFilled : worker.bodyFilled) += static_cast<std::size_t>(count);
      if (inHeader && worker.headerFilled == sizeof worker.header) {
        FrameLength length = 0;
        std::memcpy(&length, worker.header, sizeof length);
        if (length > kMaxFrame) {
          ::kill(worker.pid, SIGKILL);
          return ended("the worker process sent a reply that cannot be read");
        }
        worker.body.resize(length);
      }
    }
    // Also reached straight after the header, so an empty reply completes without another read.
    // The counters are reset for the worker's next job.
    if (worker.headerFilled == sizeof worker.header && worker.bodyFilled == worker.body.size()) {
      Completion completion;
      completion.ticket = worker.ticket;
      completion.reply = std::move(worker.body);
      worker.body = {};
      worker.headerFilled = 0;
      worker.bodyFilled = 0;
      worker.busy = false;
      return completion;
    }
  }
}

std::optional<WorkerPool::Completion> WorkerPool::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (InFlight() > 0) {
    std::vector<pollfd> watched;
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < workers_.size(); ++i) {
      if (!workers_[i].busy) continue;
      watched.push_back({workers_[i].socket, POLLIN, 0});
      owners.push_back(i);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped to 0 because poll takes a negative timeout as waiting forever.
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    // A hang-up also sets revents, so a dead worker reaches Collect. Collect removes a worker only
    // when it returns a completion, which ends this loop at once, so the indices in owners stay
    // valid.
    for (std::size_t k = 0; k < watched.size(); ++k)
      if (watched[k].revents != 0)
        if (auto completion = Collect(owners[k])) return completion;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
  }
  return std::nullopt;
}

// The affinity mask comes first because it can allow fewer cores than are online.
int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace pelorin::cli
