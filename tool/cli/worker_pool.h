// Worker processes for a batch. Pages are cleaned in parallel by forked copies of this
// process, each handling one job at a time, rather than on threads: a page that crashes
// a decoder, the metafile player or the engine, or exhausts memory, takes down its own
// worker and never the batch. Jobs and replies are byte messages over a socket pair per
// worker.
//
// A worker that dies (a crash, a signal, running out of memory) fails only the job it
// held: the pool reports that job with the reason and starts a fresh worker for the
// next one. The pool is used from one thread; fork needs that.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pelorin::cli {

class WorkerPool {
 public:
  // Runs in the worker: one job's bytes in, the reply's bytes out.
  using Handler = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t> job)>;

  // A finished job: its ticket and either the reply or why there is none.
  struct Completion {
    std::uint64_t ticket = 0;
    std::vector<std::uint8_t> reply;
    std::string failure;  // empty when `reply` holds the worker's answer
  };

  // A pool of at most `capacity` (at least 1) workers, started as jobs arrive.
  WorkerPool(int capacity, Handler handler);
  // Ends the workers: idle ones by closing their job pipe, busy ones by SIGTERM, and
  // waits for all of them.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Jobs handed out and not yet completed.
  int InFlight() const;
  // True when Submit can take another job now.
  bool HasRoom() const { return InFlight() < capacity_; }

  // Hands `job` to an idle worker, starting one when none is idle. Needs HasRoom().
  // Returns an empty string, or why no worker could take the job (then the job is not
  // in flight).
  std::string Submit(std::uint64_t ticket, std::span<const std::uint8_t> job);

  // Waits up to `timeout` for a job to complete. None when nothing completed in time or
  // nothing is in flight.
  std::optional<Completion> Wait(std::chrono::milliseconds timeout);

 private:
  struct Worker {
    pid_t pid = -1;
    int socket = -1;  // the pool's end of the worker's socket pair
    bool busy = false;
    std::uint64_t ticket = 0;
    // The reply being received: its length prefix, then its body.
    std::uint8_t header[8] = {};
    std::size_t headerFilled = 0;
    std::vector<std::uint8_t> body;
    std::size_t bodyFilled = 0;
  };

  std::string Start(Worker& worker);
  [[noreturn]] void RunWorker(int socket);
  // Reads what worker `index` has sent. Returns its completion once the whole reply is
  // in or the worker has ended; none while more is to come.
  std::optional<Completion> Collect(std::size_t index);
  // Closes the socket of worker `index`, waits for its process, removes it from the
  // pool, and returns why it ended.
  std::string Bury(std::size_t index);

  int capacity_;
  Handler handler_;
  std::vector<Worker> workers_;
};

// Number of processor cores this process may use; at least 1.
int AvailableCores();

}  // namespace pelorin::cli
