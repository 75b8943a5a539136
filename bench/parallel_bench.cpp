// parallel_bench: pages per second of the C++ interface on one thread and on two,
// cleaning generated A4 form pages at 300 dpi (one of every style, seed 1) in turn.
// Each run keeps its own state, so two threads should clean close to twice as many
// pages a second as one on a machine with two free cores; the load average printed
// with the figures tells how free the cores were.
//
//   parallel_bench                       one thread and two
//   parallel_bench --benchmark_filter=/threads:2
#include <benchmark/benchmark.h>

#include <vector>

#include "formgen/form_page.h"
#include "pelorin/pelorin.hpp"

namespace {

std::vector<pelorin::formgen::BitPage>& Pages() {
  static std::vector<pelorin::formgen::BitPage> pages;
  return pages;
}

void CleanA4Pages(benchmark::State& state) {
  const auto& pages = Pages();
  std::size_t next = static_cast<std::size_t>(state.thread_index());
  for (auto _ : state) {
    const pelorin::formgen::BitPage& page = pages[next++ % pages.size()];
    const pelorin::CleanResult result =
        pelorin::Clean({page.bytes(), page.width(), page.height(), page.stride(), {300, 300}});
    benchmark::DoNotOptimize(result.removedPixels);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(CleanA4Pages)->Threads(1)->Threads(2)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // The pages are made before any benchmark, so that no thread pays for them.
  for (pelorin::formgen::PageStyle style : pelorin::formgen::kOpenCombStyles) {
    pelorin::formgen::PageOptions options;
    options.style = style;
    options.dpi = 300;
    Pages().push_back(pelorin::formgen::GenerateFormPage(options).page);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
