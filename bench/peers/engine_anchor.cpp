// engine_anchor: PL_Run beside the fastest morphology a user could run on the page
// instead, and beside one hot copy of the page, in one process.
//
//   openings: Leptonica's two composite-brick openings alone, a horizontal brick of
//             (lineLength + 1) x 1 and a vertical one of 1 x (toothLength + 1) (61 and 13
//             at 300 dpi, twice that less one at 600), OR of the two, subtracted from
//             the page. No band, no teeth: a lower bound on the morphology recipe.
//   memcpy:   the page's rows copied into a buffer kept from run to run (hot cache).
//   PL_Run:   the engine on the page's DIB through the exports, as RunPelorinOnDib.
//
// One generated A4 page of every style at 300 and 600 dpi. With
// --benchmark_repetitions and --benchmark_enable_random_interleaving the repetitions
// of all three are shuffled together, so the machine's load falls on them alike.
// With --markdown=FILE it writes the medians per page (processor time) and the
// ratios PL_Run / openings and PL_Run / memcpy, per style and for the five together.
#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formgen/dib_handoff.h"
#include "formgen/form_page.h"
#include "peers/leptonica_peer.h"
#include "peers/median_collector.h"
#include "peers/morphology_recipe.h"
#include "peers/pelorin_peer.h"
#include "peers/keep_freed_memory.h"
#include "peers/take_flag.h"

namespace {

using namespace pelorin;

constexpr std::uint64_t kSeed = 1;
constexpr std::int32_t kResolutions[] = {300, 600};
const char* const kMeasures[] = {"memcpy", "openings", "PL_Run"};

struct Page {
  std::int32_t dpi = 0;
  std::string style;
  formgen::BitPage bits;
  HGLOBAL dib = nullptr;
  Pix* pix = nullptr;
};

// The two openings with their destinations kept from run to run, as a loop over
// pages would keep them.
class Openings {
 public:
  explicit Openings(std::int32_t dpi) {
    const bench::MorphologySizes sizes = bench::SizesForDpi(dpi);
    across_ = sizes.lineLength + 1;
    down_ = sizes.toothLength + 1;
  }
  ~Openings() {
    pixDestroy(&lines_);
    pixDestroy(&strokes_);
    pixDestroy(&result_);
  }
  Openings(const Openings&) = delete;
  Openings& operator=(const Openings&) = delete;

  Pix* Run(Pix* page) {
    lines_ = pixOpenCompBrick(lines_, page, across_, 1);
    strokes_ = pixOpenCompBrick(strokes_, page, 1, down_);
    pixOr(lines_, lines_, strokes_);
    result_ = pixSubtract(result_, page, lines_);
    return result_;
  }

 private:
  std::int32_t across_ = 0;
  std::int32_t down_ = 0;
  Pix* lines_ = nullptr;
  Pix* strokes_ = nullptr;
  Pix* result_ = nullptr;
};

std::string Name(const Page& page, const char* measure) {
  return std::to_string(page.dpi) + "dpi/" + page.style + "/" + measure;
}

void RegisterAll(std::vector<Page>& pages, const std::map<std::int32_t, std::unique_ptr<Openings>>& openings) {
  for (Page& page : pages) {
    Openings* morphology = openings.at(page.dpi).get();
    const auto add = [](const std::string& name, auto body) {
      benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMillisecond);
    };
    add(Name(page, "memcpy"), [&page](benchmark::State& state) {
      const std::vector<std::uint8_t>& bytes = page.bits.bytes();
      std::vector<std::uint8_t> copy(bytes.size());
      for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
      }
    });
    add(Name(page, "openings"), [&page, morphology](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(morphology->Run(page.pix));
    });
    add(Name(page, "PL_Run"), [&page](benchmark::State& state) {
      for (auto _ : state) PL_DestroyRemoveRakeImage(bench::RunPelorinOnDib(page.dib));
    });
  }
}

void WriteRow(FILE* file, std::int32_t dpi, const std::string& label, const double (&times)[3]) {
  std::fprintf(file, "| A4 %d dpi | %s | %.4f ms | %.3f ms | %.3f ms | **%.3f** | **%.1f** |\n", dpi, label.c_str(),
               times[0], times[1], times[2], times[2] / times[1], times[2] / times[0]);
}

void WriteMarkdown(FILE* file, const std::vector<Page>& pages,
                   const std::map<std::string, bench::MedianTimes>& medians) {
  std::fprintf(file, "| page | style | memcpy | openings | PL_Run | PL_Run ÷ openings | PL_Run ÷ memcpy |\n");
  std::fprintf(file, "|---|---|---:|---:|---:|---:|---:|\n");
  for (std::int32_t dpi : kResolutions) {
    double sums[3] = {0, 0, 0};
    int count = 0;
    for (const Page& page : pages) {
      if (page.dpi != dpi) continue;
      double times[3];
      for (int k = 0; k < 3; ++k) {
        const auto found = medians.find(Name(page, kMeasures[k]));
        times[k] = found == medians.end() ? 0.0 : found->second.cpu;
        sums[k] += times[k];
      }
      ++count;
      WriteRow(file, dpi, page.style, times);
    }
    const double means[3] = {sums[0] / count, sums[1] / count, sums[2] / count};
    WriteRow(file, dpi, "mean of the five", means);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string markdown = bench::TakeFlag(argc, argv, "markdown");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setMsgSeverity(L_SEVERITY_ERROR);
  bench::KeepFreedMemory();

  std::vector<Page> pages;
  std::map<std::int32_t, std::unique_ptr<Openings>> openings;
  for (std::int32_t dpi : kResolutions) {
    openings[dpi] = std::make_unique<Openings>(dpi);
    for (formgen::PageStyle style : formgen::kOpenCombStyles) {
      formgen::PageOptions options;
      options.style = style;
      options.dpi = dpi;
      options.seed = kSeed;
      Page page;
      page.dpi = dpi;
      page.style = formgen::StyleName(style);
      page.bits = formgen::GenerateFormPage(options).page;
      page.dib = formgen::MakePackedDib(page.bits, dpi);
      page.pix = bench::LeptonicaPeer::ToPix(page.bits);
      pages.push_back(std::move(page));
    }
  }
  RegisterAll(pages, openings);
  bench::MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (!markdown.empty()) {
    FILE* file = std::fopen(markdown.c_str(), "w");
    if (file == nullptr) return 1;
    WriteMarkdown(file, pages, collector.medians);
    std::fclose(file);
  } else {
    WriteMarkdown(stdout, pages, collector.medians);
  }
  return 0;
}
