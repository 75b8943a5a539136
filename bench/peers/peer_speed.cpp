// peer_speed: Pelorin against the two peers on the same generated A4 pages (one of
// every style) at 300 and 600 dpi, in one process. Each benchmark runs a tool over
// the whole set of pages; with --benchmark_repetitions and
// --benchmark_enable_random_interleaving the repetitions of all tools are shuffled
// together, so that the machine's load falls on all of them alike.
//
// Two measures per tool:
//   - page to page: a 1-bit page in memory to the cleaned 1-bit page, each tool
//     taking the page into its own container and back (a DIB in global memory for
//     Pelorin, a Pix for Leptonica, an 8-bit Mat for OpenCV); every container that
//     the tool's interface lets a caller keep is kept from page to page;
//   - core: the tool on its own container, prepared beforehand (PL_Run on a DIB,
//     the recipe on a Pix or a Mat).
// One memcpy of each page is the floor. Every tool runs on one thread (OpenCV's
// own threads are turned off): the engine is single-threaded by contract. The
// process keeps the memory it frees (see main), so that no tool pays for fresh
// pages that an earlier tool's pattern of allocations left it.
//
// Besides the console output it writes, with --markdown=FILE, the tables of median
// times per page and ratios (processor time, which a machine shared with other work
// disturbs least, and wall-clock time), and with --plot-data=FILE the ratios of
// processor time for the chart.
#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>
#include <opencv2/core.hpp>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "formgen/dib_handoff.h"
#include "formgen/form_page.h"
#include "peers/leptonica_peer.h"
#include "peers/median_collector.h"
#include "peers/opencv_peer.h"
#include "peers/pelorin_peer.h"
#include "peers/keep_freed_memory.h"
#include "peers/take_flag.h"

namespace {

using namespace pelorin;
using formgen::BitPage;

constexpr std::uint64_t kSeed = 1;
constexpr std::int32_t kResolutions[] = {300, 600};
const char* const kTools[] = {"memcpy", "Pelorin", "Leptonica", "OpenCV"};

// The pages of one resolution in every container the tools take.
struct PageSet {
  std::int32_t dpi = 0;
  std::vector<BitPage> pages;
  std::vector<HGLOBAL> dibs;
  std::vector<Pix*> pixes;
  std::vector<cv::Mat> mats;
};

std::vector<PageSet*> MakePageSets() {
  std::vector<PageSet*> sets;
  for (std::int32_t dpi : kResolutions) {
    auto* set = new PageSet;
    set->dpi = dpi;
    for (formgen::PageStyle style : formgen::kOpenCombStyles) {
      formgen::PageOptions options;
      options.style = style;
      options.dpi = dpi;
      options.seed = kSeed;
      set->pages.push_back(formgen::GenerateFormPage(options).page);
      set->dibs.push_back(formgen::MakePackedDib(set->pages.back(), dpi));
      set->pixes.push_back(bench::LeptonicaPeer::ToPix(set->pages.back()));
      set->mats.emplace_back();
      bench::OpenCvPeer::ToMat(set->pages.back(), set->mats.back());
    }
    sets.push_back(set);
  }
  return sets;
}

std::string Name(const PageSet& set, const char* tool, bool core) {
  return std::to_string(set.dpi) + "dpi/" + tool + (core ? "/core" : "/page");
}

void RegisterAll(const std::vector<PageSet*>& sets) {
  for (PageSet* set : sets) {
    const bench::MorphologySizes sizes = bench::SizesForDpi(set->dpi);
    auto* pelorinPeer = new bench::PelorinPeer;
    auto* leptonica = new bench::LeptonicaPeer(sizes);
    auto* opencv = new bench::OpenCvPeer(sizes);
    const auto add = [](const std::string& name, auto body) {
      benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMillisecond)->UseRealTime();
    };

    add(Name(*set, "memcpy", false), [set](benchmark::State& state) {
      std::vector<std::uint8_t> copy(set->pages.front().bytes().size() + 64);
      for (auto _ : state) {
        for (const BitPage& page : set->pages) {
          std::memcpy(copy.data(), page.bytes().data(), page.bytes().size());
          benchmark::DoNotOptimize(copy.data());
          benchmark::ClobberMemory();
        }
      }
    });
    add(Name(*set, "Pelorin", false), [set, pelorinPeer](benchmark::State& state) {
      for (auto _ : state)
        for (const BitPage& page : set->pages) benchmark::DoNotOptimize(pelorinPeer->Run(page));
    });
    add(Name(*set, "Leptonica", false), [set, leptonica](benchmark::State& state) {
      for (auto _ : state)
        for (const BitPage& page : set->pages) benchmark::DoNotOptimize(leptonica->Run(page));
    });
    add(Name(*set, "OpenCV", false), [set, opencv](benchmark::State& state) {
      for (auto _ : state)
        for (const BitPage& page : set->pages) benchmark::DoNotOptimize(opencv->Run(page));
    });
    add(Name(*set, "Pelorin", true), [set](benchmark::State& state) {
      for (auto _ : state)
        for (HGLOBAL dib : set->dibs) PL_DestroyRemoveRakeImage(bench::RunPelorinOnDib(dib));
    });
    add(Name(*set, "Leptonica", true), [set, leptonica](benchmark::State& state) {
      for (auto _ : state)
        for (Pix* pix : set->pixes) benchmark::DoNotOptimize(leptonica->RunOnPix(pix));
    });
    add(Name(*set, "OpenCV", true), [set, opencv](benchmark::State& state) {
      for (auto _ : state)
        for (const cv::Mat& mat : set->mats) benchmark::DoNotOptimize(opencv->RunOnMat(mat));
    });
  }
}

using Times = bench::MedianTimes;
using Medians = std::map<std::string, Times>;

void WriteTable(FILE* file, const std::vector<PageSet*>& sets, const Medians& medians, double Times::*clock) {
  std::fprintf(file, "| page | measure | memcpy | Pelorin | Leptonica | OpenCV | Pelorin ÷ Leptonica | Pelorin ÷ OpenCV |\n");
  std::fprintf(file, "|---|---|---:|---:|---:|---:|---:|---:|\n");
  for (const PageSet* set : sets) {
    const double pages = static_cast<double>(set->pages.size());
    for (bool core : {false, true}) {
      const auto time = [&](const char* tool, bool coreTime) {
        const auto found = medians.find(Name(*set, tool, coreTime));
        return found == medians.end() ? 0.0 : found->second.*clock / pages;
      };
      const double pelorin = time("Pelorin", core);
      const double leptonica = time("Leptonica", core);
      const double opencv = time("OpenCV", core);
      std::fprintf(file, "| A4 %d dpi | %s | %.3f ms | %.2f ms | %.2f ms | %.2f ms | **%.3f** | **%.3f** |\n", set->dpi,
                   core ? "core" : "page to page", time("memcpy", false), pelorin, leptonica, opencv, pelorin / leptonica,
                   pelorin / opencv);
    }
  }
}

void WriteMarkdown(const std::string& path, const std::vector<PageSet*>& sets, const Medians& medians) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return;
  std::fprintf(file, "Processor time per page:\n\n");
  WriteTable(file, sets, medians, &Times::cpu);
  std::fprintf(file, "\nWall-clock time per page:\n\n");
  WriteTable(file, sets, medians, &Times::wall);
  std::fclose(file);
}

void WritePlotData(const std::string& path, const std::vector<PageSet*>& sets, const Medians& medians) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return;
  std::fprintf(file, "# page  Pelorin/Leptonica  Pelorin/OpenCV  (page to page, median processor time)\n");
  for (const PageSet* set : sets) {
    const auto time = [&](const char* tool) { return medians.at(Name(*set, tool, false)).cpu; };
    std::fprintf(file, "\"A4 %d dpi\" %.4f %.4f\n", set->dpi, time("Pelorin") / time("Leptonica"), time("Pelorin") / time("OpenCV"));
  }
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string markdown = bench::TakeFlag(argc, argv, "markdown");
  const std::string plotData = bench::TakeFlag(argc, argv, "plot-data");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  cv::setNumThreads(1);
  setMsgSeverity(L_SEVERITY_ERROR);
  bench::KeepFreedMemory();

  const std::vector<PageSet*> sets = MakePageSets();
  RegisterAll(sets);
  bench::MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (!markdown.empty()) WriteMarkdown(markdown, sets, collector.medians);
  if (!plotData.empty()) WritePlotData(plotData, sets, collector.medians);
  return 0;
}
