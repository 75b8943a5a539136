/*
 * Runs jobs through WorkerPool and checks replies, crash reports and idle waiting. RunAll feeds a
 * pool whose workers run Reverse, using each job's index as its ticket, so completions arriving in
 * another order can still be matched to their jobs. The last test calls Wait directly on a pool
 * that was given no work.
 */
#include "cli/worker_pool.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <map>

namespace pelorin::cli {
namespace {

// Replies with the job's bytes reversed; the job "crash" kills the worker.
std::vector<std::uint8_t> Reverse(std::span<const std::uint8_t> job) {
  // abort raises SIGABRT, signal 6 on Linux, which is the number the crash test looks for in the
  // failure text.
  if (std::string(job.begin(), job.end()) == "crash") std::abort();
  return {job.rbegin(), job.rend()};
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Submits every job as room allows and collects the completions by ticket.
std::map<std::uint64_t, WorkerPool::Completion> RunAll(WorkerPool& pool, const std::vector<std::string>& jobs) {
  std::map<std::uint64_t, WorkerPool::Completion> done;
  std::size_t next = 0;
  while (done.size() < jobs.size()) {
    while (next < jobs.size() && pool.HasRoom()) {
      EXPECT_EQ(pool.Submit(next, Bytes(jobs[next])), "");
      ++next;
    }
    if (auto completion = pool.Wait(std::chrono::seconds(30))) done[completion->ticket] = *completion;
    else ADD_FAILURE() << "no job completed";
  }
  return done;
}

TEST(WorkerPool, EveryJobComesBackUnderItsTicket) {
  WorkerPool pool(3, Reverse);
  std::vector<std::string> jobs;
  // The padding grows by 5000 bytes a job, from none to 195,000, so short and long messages share
  // the workers.
  for (int i = 0; i < 40; ++i) jobs.push_back("job " + std::to_string(i) + std::string(i * 5000, 'x'));
  const auto done = RunAll(pool, jobs);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const std::string reply(done.at(i).reply.rbegin(), done.at(i).reply.rend());
    EXPECT_EQ(reply, jobs[i]);
    EXPECT_EQ(done.at(i).failure, "");
  }
  EXPECT_EQ(pool.InFlight(), 0);
}

TEST(WorkerPool, ACrashFailsOnlyItsOwnJob) {
  WorkerPool pool(2, Reverse);
  const auto done = RunAll(pool, {"one", "crash", "two", "crash", "three", "four"});
  for (std::uint64_t ticket : {1, 3}) {
    EXPECT_TRUE(done.at(ticket).reply.empty());
    EXPECT_NE(done.at(ticket).failure.find("killed by signal 6"), std::string::npos) << done.at(ticket).failure;
  }
  // There are as many crashes as workers, so these later replies need a pool that still has a
  // worker after losing two.
  EXPECT_EQ(done.at(4).reply, Bytes("eerht"));
  EXPECT_EQ(done.at(5).reply, Bytes("ruof"));
}

TEST(WorkerPool, WaitingWithNothingInFlightReturnsAtOnce) {
  WorkerPool pool(1, Reverse);
  // With an hour's limit, a Wait that really waited would stall the test.
  EXPECT_FALSE(pool.Wait(std::chrono::hours(1)));
}

}  // namespace
}  // namespace pelorin::cli
