// peer_quality: what each tool keeps and removes on generated A4 pages at 300 dpi,
// for every page style, counted against the pages' masks (page_quality.h); and one
// picture per style that shows a crop of the same page as each tool leaves it.
//
//   peer_quality OUT_DIR
//
// Writes OUT_DIR/quality.md (the table), OUT_DIR/quality.dat (the shares for the
// chart), OUT_DIR/side-by-side-STYLE.png: original | Pelorin | Leptonica | OpenCV,
// each panel a crop of 600 x 240 pixels around the part of a comb where most
// handwriting meets it, and OUT_DIR/a4-before-after.png: a larger crop of the clean
// page before and after Pelorin.
#include <leptonica/allheaders.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "formgen/form_page.h"
#include "formgen/png_writer.h"
#include "formgen/stroke_font.h"
#include "peers/page_quality.h"
#include "peers/tools.h"

namespace {

using namespace pelorin;
using formgen::BitPage;

constexpr std::int32_t kDpi = 300;
constexpr std::uint64_t kSeeds[] = {1, 2, 3, 4};
struct CropSize {
  std::int32_t width;
  std::int32_t height;
};
constexpr CropSize kPanel{600, 240};
constexpr CropSize kBeforeAfter{1100, 640};
constexpr std::int32_t kGap = 24;
constexpr std::int32_t kLabelRows = 44;

std::int64_t CountIn(const BitPage& mask, std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height) {
  std::int64_t count = 0;
  for (std::int32_t y = y0; y < y0 + height; ++y)
    for (std::int32_t x = x0; x < x0 + width; ++x) count += mask.Get(x, y) ? 1 : 0;
  return count;
}

// The top-left corner of the crop around the strip of the page with the most ink
// near a comb (searched on a coarse grid), the strip two thirds of the way down, so
// that the handwriting above the comb shows.
std::pair<std::int32_t, std::int32_t> BestCrop(const BitPage& near, CropSize crop) {
  constexpr std::int32_t kStep = 20;
  constexpr std::int32_t kStripRows = 40;
  std::int64_t best = -1;
  std::pair<std::int32_t, std::int32_t> corner{0, 0};
  for (std::int32_t y = 0; y + kStripRows <= near.height(); y += kStep)
    for (std::int32_t x = 0; x + crop.width <= near.width(); x += kStep) {
      const std::int64_t count = CountIn(near, x, y, crop.width, kStripRows);
      if (count > best) {
        best = count;
        corner = {x, y};
      }
    }
  const std::int32_t top = corner.second + kStripRows / 2 - crop.height * 2 / 3;
  corner.second = std::clamp(top, 0, near.height() - crop.height);
  return corner;
}

// The panels side by side with a gap between them, each under its label.
BitPage SideBySide(const std::vector<const BitPage*>& pages, const std::vector<std::string>& labels,
                   std::pair<std::int32_t, std::int32_t> corner, CropSize crop) {
  const auto count = static_cast<std::int32_t>(pages.size());
  BitPage picture(count * crop.width + (count - 1) * kGap, kLabelRows + crop.height);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t left = k * (crop.width + kGap);
    formgen::DrawPrintedText(picture, labels[static_cast<std::size_t>(k)], left + 8, kLabelRows - 12, 22, 3);
    for (std::int32_t y = 0; y < crop.height; ++y)
      for (std::int32_t x = 0; x < crop.width; ++x)
        if (pages[static_cast<std::size_t>(k)]->Get(corner.first + x, corner.second + y)) picture.Set(left + x, kLabelRows + y);
    if (k + 1 < count) picture.FillRect(left + crop.width + kGap / 2 - 1, 0, left + crop.width + kGap / 2, picture.height() - 1);
  }
  return picture;
}

void Write(const std::string& path, const BitPage& picture) {
  if (!formgen::WritePng(path, picture, kDpi)) std::fprintf(stderr, "peer_quality: cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: peer_quality OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  cv::setNumThreads(1);
  setMsgSeverity(L_SEVERITY_ERROR);
  const bench::ToolSet set(kDpi);
  const auto& tools = set.tools();

  FILE* table = std::fopen((out + "/quality.md").c_str(), "w");
  FILE* data = std::fopen((out + "/quality.dat").c_str(), "w");
  if (table == nullptr || data == nullptr) {
    std::fprintf(stderr, "peer_quality: cannot write into %s\n", out.c_str());
    return 1;
  }
  std::fprintf(table, "| style | tool | comb pixels removed | other ink kept | ink of crossing strokes kept | ink within %d px of a comb kept |\n",
               bench::kNearRakePixels);
  std::fprintf(table, "|---|---|---:|---:|---:|---:|\n");
  std::fprintf(data, "# style tool removed kept crossing near\n");

  std::vector<bench::QualityCounts> overall(tools.size());
  for (formgen::PageStyle style : formgen::kOpenCombStyles) {
    const std::string styleName(formgen::StyleName(style));
    std::vector<bench::QualityCounts> sums(tools.size());
    for (std::uint64_t seed : kSeeds) {
      formgen::PageOptions options;
      options.style = style;
      options.dpi = kDpi;
      options.seed = seed;
      const formgen::GeneratedPage page = formgen::GenerateFormPage(options);
      const bench::StrokeMasks strokes = bench::MakeStrokeMasks(page);
      std::vector<BitPage> results;
      for (std::size_t t = 0; t < tools.size(); ++t) {
        results.push_back(tools[t].run(page.page));
        sums[t] += bench::MeasureQuality(page, strokes, results.back());
      }
      if (seed == kSeeds[0]) {
        std::vector<const BitPage*> panels{&page.page};
        std::vector<std::string> labels{"ORIGINAL"};
        for (std::size_t t = 0; t < tools.size(); ++t) {
          panels.push_back(&results[t]);
          std::string label = tools[t].name;
          for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          labels.push_back(label);
        }
        Write(out + "/side-by-side-" + styleName + ".png", SideBySide(panels, labels, BestCrop(strokes.near, kPanel), kPanel));
        if (style == formgen::PageStyle::kClean) {
          Write(out + "/a4-before-after.png",
                SideBySide({panels[0], panels[1]}, {labels[0], labels[1]}, BestCrop(strokes.near, kBeforeAfter), kBeforeAfter));
        }
      }
    }
    for (std::size_t t = 0; t < tools.size(); ++t) {
      const bench::QualityCounts& c = sums[t];
      std::fprintf(table, "| %s | %s | %.1f %% | %.1f %% | %.1f %% | %.1f %% |\n", styleName.c_str(), tools[t].name.c_str(),
                   100 * bench::Share(c.rakeRemoved, c.rake), 100 * bench::Share(c.inkKept, c.ink),
                   100 * bench::Share(c.crossingKept, c.crossing), 100 * bench::Share(c.nearKept, c.near));
      std::fprintf(data, "%s %s %.4f %.4f %.4f %.4f\n", styleName.c_str(), tools[t].name.c_str(), bench::Share(c.rakeRemoved, c.rake),
                   bench::Share(c.inkKept, c.ink), bench::Share(c.crossingKept, c.crossing), bench::Share(c.nearKept, c.near));
      overall[t] += c;
    }
  }
  for (std::size_t t = 0; t < tools.size(); ++t) {
    const bench::QualityCounts& c = overall[t];
    std::fprintf(table, "| **all** | **%s** | **%.1f %%** | **%.1f %%** | **%.1f %%** | **%.1f %%** |\n", tools[t].name.c_str(),
                 100 * bench::Share(c.rakeRemoved, c.rake), 100 * bench::Share(c.inkKept, c.ink),
                 100 * bench::Share(c.crossingKept, c.crossing), 100 * bench::Share(c.nearKept, c.near));
    std::fprintf(data, "all %s %.4f %.4f %.4f %.4f\n", tools[t].name.c_str(), bench::Share(c.rakeRemoved, c.rake),
                 bench::Share(c.inkKept, c.ink), bench::Share(c.crossingKept, c.crossing), bench::Share(c.nearKept, c.near));
  }
  std::fclose(table);
  std::fclose(data);
  return 0;
}
