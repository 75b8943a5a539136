#include "batch/resolution_words.h"

#include <algorithm>
#include <cmath>

namespace pelorin::batch {
namespace {

struct SourceName {
  scan::ResolutionSource source;
  std::string_view name;
};

constexpr SourceName kSourceNames[] = {
    {scan::ResolutionSource::kUnknown, "unknown"},      {scan::ResolutionSource::kGiven, "option"},
    {scan::ResolutionSource::kFile, "file"},            {scan::ResolutionSource::kPaperSize, "paper size"},
    {scan::ResolutionSource::kContent, "content"},
};

bool SameResolution(const scan::PageResolution& a, const scan::PageResolution& b) {
  const auto same = [](const scan::AxisResolution& p, const scan::AxisResolution& q) {
    return p.source == q.source && (!p.known() || std::round(p.dpi) == std::round(q.dpi));
  };
  return same(a.x, b.x) && same(a.y, b.y);
}

std::string AxisText(const scan::AxisResolution& axis) {
  return axis.known() ? std::to_string(static_cast<long long>(std::round(axis.dpi))) : "?";
}

}  // namespace

std::string_view ResolutionSourceName(scan::ResolutionSource source) {
  for (const SourceName& entry : kSourceNames)
    if (entry.source == source) return entry.name;
  return kSourceNames[0].name;
}

scan::ResolutionSource SourceOfPage(const scan::PageResolution& resolution) {
  return resolution.x.known() ? resolution.x.source : resolution.y.source;
}

std::string ResolutionOfPagesText(std::span<const scan::PageResolution> pages) {
  if (pages.empty()) return "unknown dpi";
  const scan::PageResolution& first = pages.front();
  if (!std::all_of(pages.begin(), pages.end(), [&](const auto& page) { return SameResolution(page, first); }))
    return "mixed dpi";
  if (!first.x.known() && !first.y.known()) return "unknown dpi";
  return AxisText(first.x) + " x " + AxisText(first.y) + " dpi (" +
         std::string(ResolutionSourceName(SourceOfPage(first))) + ")";
}

}  // namespace pelorin::batch
