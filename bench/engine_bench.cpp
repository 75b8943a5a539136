// engine_bench: the time of one PL_Run on generated A4 form pages at 300 and 600 dpi,
// each stage of the run on its own, and one memcpy of the page for scale.
//
// Pages come from the form-page generator (fixed seed, every style for the whole
// run, the clean style for the stages). A stage's benchmark prepares what the stage
// needs from the earlier stages outside the timed region and times the stage alone,
// as PL_Run calls it: detection runs with settings 4096 and 256 overridden as the
// run pipeline overrides them, erasure with the defaults. Stages run a fixed number
// of times (StageIterations); the whole runs and the copy run as long as Google
// Benchmark needs for a stable figure.
//
//   engine_bench                          every benchmark
//   engine_bench --benchmark_filter=Run   only the whole runs
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "erase/erase_rakes.h"
#include "formgen/dib_handoff.h"
#include "formgen/form_page.h"
#include "interface/page_bitmap.h"
#include "interface/page_exchange.h"
#include "interface/process_page.h"
#include "interface/work_image.h"
#include "lines/detect_lines.h"
#include "memory/engine_memory.h"
#include "pelorin.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"
#include "rakes/detect_rakes.h"

namespace {

using pelorin::formgen::PageStyle;

constexpr std::uint64_t kSeed = 1;
constexpr std::int32_t kResolutions[] = {300, 600};

// Stage runs per resolution. A stage whose preparation costs more than the stage
// itself would make a time-bounded run loop almost forever (only the stage's own
// time counts towards the bound), so stages run a fixed number of times.
benchmark::IterationCount StageIterations(std::int32_t dpi) { return dpi <= 300 ? 200 : 50; }

// The DIB of a generated A4 page, made once per style and resolution and kept for the
// whole run. main() makes them all before the first benchmark, so that no benchmark
// runs right after a page was generated (heap and caches still warm from it).
HGLOBAL PageDib(PageStyle style, std::int32_t dpi) {
  static std::map<std::pair<PageStyle, std::int32_t>, HGLOBAL> dibs;
  auto& dib = dibs[{style, dpi}];
  if (dib == nullptr) {
    pelorin::formgen::PageOptions options;
    options.style = style;
    options.dpi = dpi;
    options.seed = kSeed;
    dib = pelorin::formgen::MakePackedDib(pelorin::formgen::GenerateFormPage(options).page, dpi);
  }
  return dib;
}

std::int64_t PageBytes(std::int32_t dpi) { return static_cast<std::int64_t>(GlobalSize(PageDib(PageStyle::kClean, dpi))) - 48; }

template <typename Stage>
double SecondsOf(Stage&& stage) {
  const auto start = std::chrono::steady_clock::now();
  stage();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Record>
std::int64_t ListLength(const Record* head) {
  std::int64_t length = 0;
  for (; head != nullptr; head = head->next) ++length;
  return length;
}

// Settings 4096 and 256 as the run pipeline sets them around detection.
class DetectionSettings {
 public:
  DetectionSettings() {
    pelorin::GetSetting(pelorin::kSettingTallestRunRows, 4, &tallestRun_);
    pelorin::GetSetting(pelorin::kSettingJoinGapCells, 4, &joinGap_);
    pelorin::SetSetting(pelorin::kSettingTallestRunRows, 4, 15);
    pelorin::SetSetting(pelorin::kSettingJoinGapCells, 4, 5);
  }
  ~DetectionSettings() {
    pelorin::SetSetting(pelorin::kSettingTallestRunRows, 4, tallestRun_);
    pelorin::SetSetting(pelorin::kSettingJoinGapCells, 4, joinGap_);
  }
  DetectionSettings(const DetectionSettings&) = delete;
  DetectionSettings& operator=(const DetectionSettings&) = delete;

 private:
  std::int32_t tallestRun_ = 0;
  std::int32_t joinGap_ = 0;
};

// The page of one resolution as the stages see it: the PageBitmap read from the DIB
// and the WorkImage that a second such page turns into, with a copy of its turned
// pixels so that a stage that writes into it can be given the same input every time.
class StagedPage {
 public:
  explicit StagedPage(std::int32_t dpi) : page_(pelorin::PageFromDib(PageDib(PageStyle::kClean, dpi))) {
    pelorin::PageBitmap* turnedPage = pelorin::PageFromDib(PageDib(PageStyle::kClean, dpi));
    if (page_ != nullptr && turnedPage != nullptr) work_ = pelorin::TurnPageIntoWorkImage(*turnedPage);
    pelorin::ReleasePageBitmap(turnedPage);
    if (work_ == nullptr) return;
    turned_.assign(work_->pixels, work_->pixels + work_->byteCount);
  }
  ~StagedPage() {
    pelorin::ClearEngineState();
    pelorin::ReleaseWorkImage(work_);
    pelorin::ReleasePageBitmap(page_);
  }
  StagedPage(const StagedPage&) = delete;
  StagedPage& operator=(const StagedPage&) = delete;

  bool ready() const { return !turned_.empty(); }
  pelorin::PageBitmap& page() { return *page_; }
  pelorin::WorkImage& work() { return *work_; }
  void RestoreTurnedPixels() { std::memcpy(work_->pixels, turned_.data(), turned_.size()); }

 private:
  pelorin::PageBitmap* page_ = nullptr;
  pelorin::WorkImage* work_ = nullptr;
  std::vector<std::uint8_t> turned_;
};

void RunWholePage(benchmark::State& state, PageStyle style, std::int32_t dpi) {
  HGLOBAL dib = PageDib(style, dpi);
  for (auto _ : state) {
    EngineContext* context = PL_Init();
    const std::int32_t status = PL_Run(context, dib, nullptr);
    HGLOBAL result = PL_GetRemoveRakeImage(context);
    benchmark::DoNotOptimize(result);
    PL_DestroyRemoveRakeImage(result);
    PL_Done(context);
    if (status != PL_OK) {
      state.SkipWithError("PL_Run did not return PL_OK");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * PageBytes(dpi));
  // A run through the exports keeps its state to itself; the counts come from one more
  // run of the frame outside any run scope, which leaves its state process-wide.
  pelorin::PageBitmap* page = pelorin::PageFromDib(dib);
  if (page != nullptr && pelorin::ProcessPage(*page) == 0) {
    state.counters["lines"] = static_cast<double>(ListLength(pelorin::TheEngineState().lines));
    state.counters["rakes"] = static_cast<double>(ListLength(pelorin::TheEngineState().rakes));
  }
  pelorin::ReleasePageBitmap(page);
  pelorin::ClearEngineState();
}

// Runs `stage` once per iteration with `prepare` run untimed before it.
template <typename Prepare, typename Stage>
void TimeStage(benchmark::State& state, Prepare&& prepare, Stage&& stage) {
  for (auto _ : state) {
    prepare();
    state.SetIterationTime(SecondsOf(stage));
  }
}

// The page handed over to the work image is a fresh copy of the staged one each time.
void StageTurnPageIntoWorkImage(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  pelorin::PageBitmap page = staged.page();
  const auto bytes = static_cast<std::size_t>(page.byteCount);
  pelorin::WorkImage* turned = nullptr;
  TimeStage(
      state,
      [&] {
        pelorin::ReleaseWorkImage(std::exchange(turned, nullptr));
        page.pixels = static_cast<std::uint8_t*>(pelorin::EngineAllocForOverwrite(bytes));
        if (page.pixels != nullptr) std::memcpy(page.pixels, staged.page().pixels, bytes);
        page.firstRow = page.pixels;
      },
      [&] { turned = page.pixels == nullptr ? nullptr : pelorin::TurnPageIntoWorkImage(page); });
  pelorin::ReleaseWorkImage(turned);
  pelorin::EngineFree(page.pixels);
}

void StageRotateHalfTurn(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  TimeStage(state, [] {}, [&] { benchmark::DoNotOptimize(pelorin::RotateHalfTurn(staged.work())); });
}

void StageDetectLines(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  DetectionSettings settings;
  TimeStage(state, [] {}, [&] { pelorin::DetectLines(staged.work()); });
  state.counters["lines"] = static_cast<double>(ListLength(pelorin::TheEngineState().lines));
}

void StageDetectRakes(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  DetectionSettings settings;
  pelorin::DetectLines(staged.work());
  TimeStage(state, [] {}, [&] { pelorin::DetectRakes(staged.work(), pelorin::TheEngineState().lines); });
  state.counters["rakes"] = static_cast<double>(ListLength(pelorin::TheEngineState().rakes));
}

void StageDropFilledRakes(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  DetectionSettings settings;
  pelorin::DetectLines(staged.work());
  TimeStage(
      state, [&] { pelorin::DetectRakes(staged.work(), pelorin::TheEngineState().lines); },
      [&] { pelorin::DropFilledRakes(staged.work()); });
}

void StageDropWeakRakes(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  DetectionSettings settings;
  pelorin::DetectLines(staged.work());
  TimeStage(
      state,
      [&] {
        pelorin::DetectRakes(staged.work(), pelorin::TheEngineState().lines);
        pelorin::DropFilledRakes(staged.work());
      },
      [] { pelorin::DropWeakRakes(); });
}

void StageEraseRakes(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  {
    DetectionSettings settings;
    pelorin::DetectLines(staged.work());
    pelorin::DetectRakes(staged.work(), pelorin::TheEngineState().lines);
    pelorin::DropFilledRakes(staged.work());
    pelorin::DropWeakRakes();
  }
  TimeStage(state, [&] { staged.RestoreTurnedPixels(); }, [&] { pelorin::EraseRakes(staged.work()); });
  state.counters["rakes"] = static_cast<double>(ListLength(pelorin::TheEngineState().rakes));
}

void StageDibFromPage(benchmark::State& state, std::int32_t dpi) {
  StagedPage staged(dpi);
  if (!staged.ready()) return state.SkipWithError("no memory for the page");
  staged.page().polarity = 0;
  HGLOBAL result = nullptr;
  TimeStage(state, [&] { GlobalFree(std::exchange(result, nullptr)); }, [&] { result = pelorin::DibFromPage(staged.page()); });
  GlobalFree(result);
}

void CopyPage(benchmark::State& state, std::int32_t dpi) {
  const auto bytes = static_cast<std::size_t>(PageBytes(dpi));
  const auto* source = static_cast<const std::uint8_t*>(GlobalLock(PageDib(PageStyle::kClean, dpi))) + 48;
  std::vector<std::uint8_t> target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source, bytes);
    benchmark::ClobberMemory();
  }
  GlobalUnlock(PageDib(PageStyle::kClean, dpi));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

using StageBenchmark = void (*)(benchmark::State&, std::int32_t);

void RegisterAll() {
  for (std::int32_t dpi : kResolutions) {
    const std::string resolution = std::to_string(dpi) + "dpi";
    for (PageStyle style : pelorin::formgen::kOpenCombStyles) {
      benchmark::RegisterBenchmark(("PL_Run/" + resolution + "/" + std::string(pelorin::formgen::StyleName(style))).c_str(),
                                   RunWholePage, style, dpi)
          ->Unit(benchmark::kMillisecond);
    }
    const std::pair<const char*, StageBenchmark> stages[] = {
        {"TurnPageIntoWorkImage", StageTurnPageIntoWorkImage},
        {"RotateHalfTurn", StageRotateHalfTurn},
        {"DetectLines", StageDetectLines},
        {"DetectRakes", StageDetectRakes},
        {"DropFilledRakes", StageDropFilledRakes},
        {"DropWeakRakes", StageDropWeakRakes},
        {"EraseRakes", StageEraseRakes},
        {"DibFromPage", StageDibFromPage}};
    for (const auto& [name, stage] : stages) {
      benchmark::RegisterBenchmark(("Stage/" + resolution + "/" + name).c_str(), stage, dpi)
          ->UseManualTime()
          ->Iterations(StageIterations(dpi))
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(("Memcpy/" + resolution + "/page").c_str(), CopyPage, dpi)->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (std::int32_t dpi : kResolutions)
    for (PageStyle style : pelorin::formgen::kOpenCombStyles)
      if (PageDib(style, dpi) == nullptr) {
        std::fprintf(stderr, "engine_bench: no memory for the %d dpi pages\n", dpi);
        return 1;
      }
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
