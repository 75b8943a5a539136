// Runs on many threads at once give exactly what the same runs give one at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "formgen/bit_page.h"
#include "formgen/comb.h"
#include "pelorin/pelorin.hpp"

namespace {

using pelorin::formgen::BitPage;

// Pages of different sizes with combs of different pitches, skews and strokes, so
// that runs which shared any state would mix up their lines, rakes or settings.
std::vector<BitPage> Pages() {
  std::vector<BitPage> pages;
  for (int i = 0; i < 8; ++i) {
    BitPage page(360 + 40 * i, 160 + 10 * i);
    pelorin::formgen::CombShape shape{.left = 10 + 3 * i, .baseRow = 70 + 2 * i, .boxCount = 6 + i % 3,
                                      .pitch = 24 + 4 * i, .toothHeight = 14 + i, .toothWidth = 1 + i % 3,
                                      .lineThickness = 1 + i % 4, .skewStep = i % 2 == 0 ? 0 : 50 + 10 * i};
    pelorin::formgen::DrawComb(page, shape);
    page.FillRect(40 + 7 * i, 40, 42 + 7 * i, 120);
    pages.push_back(std::move(page));
  }
  return pages;
}

bool Same(const pelorin::CleanResult& a, const pelorin::CleanResult& b) {
  return a.page == b.page && a.combs == b.combs && a.removedPixels == b.removedPixels;
}

TEST(ParallelRuns, EightThreadsOfTwoHundredRunsMatchTheSerialRuns) {
  const std::vector<BitPage> pages = Pages();
  auto clean = [&pages](std::size_t i) {
    const BitPage& page = pages[i];
    return pelorin::Clean({page.bytes(), page.width(), page.height(), page.stride(), {300, 300}});
  };
  std::vector<pelorin::CleanResult> serial;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    serial.push_back(clean(i));
    ASSERT_FALSE(serial.back().combs.empty()) << "page " << i;
  }

  constexpr int kThreads = 8;
  constexpr int kRuns = 200;
  std::atomic<int> mismatches{0};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int run = 0; run < kRuns; ++run) {
        const std::size_t i = static_cast<std::size_t>(t + run) % pages.size();
        if (!Same(clean(i), serial[i])) ++mismatches;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
