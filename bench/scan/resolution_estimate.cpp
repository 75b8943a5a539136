// resolution_estimate: how near the content estimate of a page's resolution comes to
// the truth on generated untagged screen renders (formgen's render style) at 72, 96,
// 150, 200 and 300 dpi, grey and colour, and on untagged scans (the scan style: grainy,
// tinted, faint) at 100 to 300 dpi: the estimate from the page's content alone,
// and what the front end decides for the whole page (its paper size usually) and for
// the page's top three fifths, which are no paper size and so fall to the content;
// and on 1-bit pages (300-dpi pages, and those reduced to 75, 100 and 150 dpi) tagged
// four times their resolution, whose tags the content must overrule. The time is that
// of the content estimate alone, per page.
//
//   resolution_estimate [PAGES_PER_DPI] > table.md
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "content_resolution.h"
#include "formgen/form_page.h"
#include "formgen/scan_page.h"
#include "grey_page.h"
#include "scan/page_resolution.h"

namespace {

using namespace pelorin;

// The share by which `estimate` misses `truth`, or nothing when there is no estimate.
std::optional<double> Error(std::optional<double> estimate, double truth) {
  if (!estimate) return std::nullopt;
  return std::abs(*estimate - truth) / truth;
}

// The page's top three fifths: part of a form, as a screenshot shows it, and no paper
// size.
imaging::Raster TopPart(const imaging::Raster& page) {
  imaging::Raster half = page;
  half.height = page.height * 3 / 5;
  half.pixels.resize(static_cast<std::size_t>(half.stride() * half.height));
  return half;
}

// `page` (300 dpi) reduced by `factor` (1 keeps it) on both axes, each pixel black
// when at least half of the pixels under it are, as a 1-bit page tagged `tag`.
imaging::Raster Reduced(const formgen::BitPage& page, std::int32_t factor, double tag) {
  imaging::Raster reduced;
  reduced.width = page.width() / factor;
  reduced.height = page.height() / factor;
  reduced.bpp = 1;
  reduced.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  reduced.pixels.assign(static_cast<std::size_t>(reduced.stride() * reduced.height), 0);
  for (std::int32_t y = 0; y < reduced.height; ++y)
    for (std::int32_t x = 0; x < reduced.width; ++x) {
      int black = 0;
      for (std::int32_t v = 0; v < factor; ++v)
        for (std::int32_t u = 0; u < factor; ++u) black += page.Get(x * factor + u, y * factor + v) ? 1 : 0;
      if (2 * black >= factor * factor) reduced.row(y)[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
  reduced.xdpi = reduced.ydpi = tag;
  reduced.xdpiFromFile = reduced.ydpiFromFile = true;
  return reduced;
}

struct Tally {
  int pages = 0;
  int within = 0;  // within 15 %
  double worst = 0;
  void Add(std::optional<double> error) {
    ++pages;
    if (error && *error <= 0.15) ++within;
    worst = std::max(worst, error.value_or(1.0));
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 6;
  if (pages < 1) {
    std::fprintf(stderr, "usage: resolution_estimate [PAGES_PER_DPI]\n");
    return 2;
  }
  std::printf(
      "| style | dpi | pages | content estimate within 15 %% | its worst miss | whole page within 15 %% | top part "
      "within 15 %% | estimate time per page |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  struct Style {
    const char* name;
    std::int32_t dpi;
  };
  const Style styles[] = {{"render", 72}, {"render", 96}, {"render", 150}, {"render", 200}, {"render", 300},
                          {"scan", 100},  {"scan", 150},  {"scan", 200},   {"scan", 300},
                          {"1-bit tagged 4x", 75}, {"1-bit tagged 4x", 100}, {"1-bit tagged 4x", 150},
                          {"1-bit tagged 4x", 300}};
  for (const auto& [name, dpi] : styles) {
    const bool render = std::string_view(name) == "render";
    const bool reduced = std::string_view(name) == "1-bit tagged 4x";
    Tally content, whole, half;
    std::chrono::steady_clock::duration estimating{};
    for (int seed = 1; seed <= pages; ++seed) {
      formgen::PageOptions options;
      options.seed = static_cast<std::uint64_t>(seed);
      imaging::Raster page;
      if (reduced) {
        page = Reduced(formgen::GenerateFormPage(options).page, 300 / dpi, 4.0 * dpi);
      } else {
        formgen::ScanLook look = render ? formgen::DrawRenderLook(options.seed, dpi, false)
                                        : formgen::DrawScanLook(options.seed, dpi);
        look.tagged = false;
        page = formgen::ScanFormPage(formgen::GenerateFormPage(options), look, options.seed).image;
      }
      const auto start = std::chrono::steady_clock::now();
      const auto estimate =
          reduced ? scan::ResolutionFromContent(page) : scan::ResolutionFromContent(scan::GreyOf(page));
      estimating += std::chrono::steady_clock::now() - start;
      content.Add(Error(estimate, dpi));
      const auto Found = [dpi](const imaging::Raster& page) {
        const scan::PageResolution found = scan::DetectResolution(page, {});
        return found.x.known() ? Error(found.x.dpi, dpi) : std::nullopt;
      };
      whole.Add(Found(page));
      half.Add(Found(TopPart(page)));
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(estimating).count() / content.pages;
    std::printf("| %s | %d | %d | %d | %.0f %% | %d | %d | %.1f ms |\n", name, dpi, content.pages, content.within,
                100 * content.worst, whole.within, half.within, milliseconds);
  }
  return 0;
}
