// peer_sweep: finds the peers' recipe sizes (morphology_recipe.h) once. On one
// generated A4 page at 300 dpi of every style, from seeds kept apart from those the
// benchmarks use, it tries every combination of the sizes below with the Leptonica
// peer and prints, for each, the shares lost over all the pages together (the share
// of comb pixels left plus the share of other ink removed), best first; the five
// best are also run with the OpenCV peer, which follows the same recipe.
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "formgen/form_page.h"
#include "peers/page_quality.h"
#include "peers/tools.h"

namespace {

using namespace pelorin;

constexpr std::size_t kLeptonica = 1;
constexpr std::size_t kOpenCv = 2;
constexpr std::size_t kCheckedWithOpenCv = 5;

struct Trial {
  bench::MorphologySizes sizes;
  bench::QualityCounts leptonica;
  double openCvLost = -1;
};

}  // namespace

int main() {
  cv::setNumThreads(1);
  std::vector<formgen::GeneratedPage> pages;
  for (formgen::PageStyle style : formgen::kOpenCombStyles) {
    formgen::PageOptions options;
    options.style = style;
    options.seed = 900;
    pages.push_back(formgen::GenerateFormPage(options));
  }
  std::vector<bench::StrokeMasks> strokes;
  for (const auto& page : pages) strokes.push_back(bench::MakeStrokeMasks(page));

  // The counts of one tool of the set, summed over the pages.
  const auto measure = [&](const bench::ToolSet& set, std::size_t tool) {
    bench::QualityCounts sum;
    for (std::size_t p = 0; p < pages.size(); ++p)
      sum += bench::MeasureQuality(pages[p], strokes[p], set.tools()[tool].run(pages[p].page));
    return sum;
  };

  std::vector<Trial> trials;
  for (std::int32_t line : {40, 60, 90, 120})
    for (std::int32_t tooth : {8, 12, 16, 20})
      for (std::int32_t band : {16, 24, 32, 40}) {
        Trial trial{{line, tooth, band}, {}, -1};
        trial.leptonica = measure(bench::ToolSet(300, trial.sizes), kLeptonica);
        trials.push_back(trial);
      }
  std::sort(trials.begin(), trials.end(),
            [](const Trial& a, const Trial& b) { return a.leptonica.LostShares() < b.leptonica.LostShares(); });
  for (std::size_t k = 0; k < kCheckedWithOpenCv && k < trials.size(); ++k)
    trials[k].openCvLost = measure(bench::ToolSet(300, trials[k].sizes), kOpenCv).LostShares();

  std::printf("| line brick | tooth brick | band rows | shares lost, Leptonica | shares lost, OpenCV | comb removed | other ink kept |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Trial& trial : trials) {
    char openCv[32] = "";
    if (trial.openCvLost >= 0) std::snprintf(openCv, sizeof openCv, "%.4f", trial.openCvLost);
    std::printf("| %d | %d | %d | %.4f | %s | %.4f | %.4f |\n", trial.sizes.lineLength, trial.sizes.toothLength,
                trial.sizes.bandRows, trial.leptonica.LostShares(), openCv,
                bench::Share(trial.leptonica.rakeRemoved, trial.leptonica.rake),
                bench::Share(trial.leptonica.inkKept, trial.leptonica.ink));
  }
  return 0;
}
