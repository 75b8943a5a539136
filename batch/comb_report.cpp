#include "batch/comb_report.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "batch/name_text.h"
#include "batch/resolution_words.h"
#include "image/resolution_units.h"

namespace pelorin::batch {
namespace {

using nlohmann::ordered_json;

// A resolution as a whole number when it is one, else to a hundredth of a dot. Files
// that store whole dots per metre (PNG, BMP) bring a whole number of dots per inch
// back up to half a dot per metre off (300 as 299.9994, 150 as 150.0124), so that
// much off still counts as whole.
ordered_json Dpi(double value) {
  constexpr double kHalfDotPerMetreInDpi = imaging::kMetresPerInch / 2;
  const double whole = std::round(value);
  if (std::abs(value - whole) <= kHalfDotPerMetreInDpi + 1e-9 && std::abs(whole) < 1e9)
    return static_cast<std::int64_t>(whole);
  return std::round(value * 100.0) / 100.0;
}

ordered_json Dpi(const scan::AxisResolution& axis) { return axis.known() ? Dpi(axis.dpi) : ordered_json(nullptr); }

ordered_json DpiPair(const scan::PageResolution& resolution) {
  if (!resolution.x.known() && !resolution.y.known()) return nullptr;
  return {Dpi(resolution.x), Dpi(resolution.y)};
}

ordered_json CombObject(const pelorin::Comb& comb) {
  ordered_json teeth = ordered_json::array();
  for (const pelorin::CombTooth& tooth : comb.teeth)
    teeth.push_back({{"x0", tooth.x0}, {"x1", tooth.x1}, {"height", tooth.height}});
  ordered_json cells = ordered_json::array();
  for (const pelorin::CombCell& cell : comb.cells)
    cells.push_back({{"x0", cell.x0}, {"y0", cell.y0}, {"x1", cell.x1}, {"y1", cell.y1}});
  ordered_json lid = nullptr;
  if (comb.lid)
    lid = {{"x0", comb.lid->x0}, {"y0", comb.lid->y0}, {"x1", comb.lid->x1}, {"y1", comb.lid->y1},
           {"thickness", comb.lid->thickness}};
  return {{"x0", comb.x0},
          {"y0", comb.y0},
          {"x1", comb.x1},
          {"y1", comb.y1},
          {"thickness", comb.thickness},
          {"pitch", comb.pitch},
          {"tooth_height", comb.toothHeight},
          {"angle_degrees", comb.angleDegrees},
          {"teeth", std::move(teeth)},
          {"cells", std::move(cells)},
          {"lid", std::move(lid)}};
}

// The report's opening fields. Names and messages are bytes that need not be UTF-8, so
// they are written by JsonString, which keeps every byte; the rest is nlohmann-json's.
std::string Header(const std::string& file) {
  return "{\"version\":" + std::to_string(kCombReportVersion) + ",\"file\":" + JsonString(file);
}

}  // namespace

std::string CombReportOfPages(const std::string& file, std::span<const PageCombs> pages) {
  ordered_json list = ordered_json::array();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PageCombs& page = pages[i];
    ordered_json combs = ordered_json::array();
    for (const pelorin::Comb& comb : page.combs) combs.push_back(CombObject(comb));
    list.push_back({{"page", i + 1},
                    {"width", page.width},
                    {"height", page.height},
                    {"dpi", DpiPair(page.resolution)},
                    {"dpi_source", ResolutionSourceName(SourceOfPage(page.resolution))},
                    {"combs", std::move(combs)}});
  }
  return Header(file) + ",\"pages\":" + list.dump() + "}";
}

std::string CombReportOfFailure(const std::string& file, const std::string& error) {
  return Header(file) + ",\"error\":" + JsonString(error) + "}";
}

}  // namespace pelorin::batch
