// scan_speed: the front end's cost on a 200-dpi colour JPEG A4 page, side by side with
// decoding that JPEG (libjpeg-turbo, the floor a caller pays anyway) and with the
// engine's run on the working page.
//
//   JpegDecode          decoding the file
//   FrontEnd/<method>   grey, resampling to 300 dpi, the threshold, and mapping two
//                       planes back (what the front end adds around the engine)
//   Threshold/<method>  the threshold alone on the working page
//   CleanScan           the whole front end with the engine
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "adaptive_threshold.h"
#include "formgen/form_page.h"
#include "formgen/scan_page.h"
#include "grey_page.h"
#include "image/codecs/jpeg_codec.h"
#include "map_back.h"
#include "scan/clean_scan.h"

namespace {

using pelorin::scan::AdaptiveMethod;

const std::vector<std::uint8_t>& ColourJpeg() {
  static const std::vector<std::uint8_t> bytes = [] {
    pelorin::formgen::PageOptions options;
    options.seed = 7;
    auto look = pelorin::formgen::DrawScanLook(7, 200);
    look.grey = false;
    look.tagged = true;
    const auto scanned = pelorin::formgen::ScanFormPage(pelorin::formgen::GenerateFormPage(options), look, 7);
    return pelorin::imaging::EncodeJpeg(scanned.image, 85).bytes;
  }();
  return bytes;
}

const pelorin::imaging::Raster& DecodedPage() {
  static const pelorin::imaging::Raster page = pelorin::imaging::DecodeJpeg(ColourJpeg()).image;
  return page;
}

cv::Size WorkingSize(const pelorin::imaging::Raster& page) {
  return {static_cast<int>(std::lround(page.width * 1.5)), static_cast<int>(std::lround(page.height * 1.5))};
}

void JpegDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = ColourJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(pelorin::imaging::DecodeJpeg(bytes));
}
BENCHMARK(JpegDecode)->Unit(benchmark::kMillisecond);

void FrontEnd(benchmark::State& state) {
  const auto method = static_cast<AdaptiveMethod>(state.range(0));
  const auto& page = DecodedPage();
  for (auto _ : state) {
    cv::Mat grey = pelorin::scan::GreyOf(page);
    cv::resize(grey, grey, WorkingSize(page), 0, 0, cv::INTER_LINEAR);
    const cv::Mat ink = pelorin::scan::AdaptiveThreshold(grey, method);
    benchmark::DoNotOptimize(pelorin::scan::MajorityOnInput(ink, page.width, page.height));
    benchmark::DoNotOptimize(pelorin::scan::MajorityOnInput(ink, page.width, page.height));
  }
}
BENCHMARK(FrontEnd)->ArgName("method")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void Threshold(benchmark::State& state) {
  const auto method = static_cast<AdaptiveMethod>(state.range(0));
  const auto& page = DecodedPage();
  cv::Mat grey = pelorin::scan::GreyOf(page);
  cv::resize(grey, grey, WorkingSize(page), 0, 0, cv::INTER_LINEAR);
  for (auto _ : state) benchmark::DoNotOptimize(pelorin::scan::AdaptiveThreshold(grey, method));
}
BENCHMARK(Threshold)->ArgName("method")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void CleanScan(benchmark::State& state) {
  const auto& page = DecodedPage();
  for (auto _ : state) benchmark::DoNotOptimize(pelorin::scan::CleanScan(page));
}
BENCHMARK(CleanScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
