/*
 * Puts page resolutions and their sources into words. One table holds a short name and a longer
 * wording for each source, and EntryOf looks up both. A file's pages become one text by comparing
 * them with the first page, whose figures are spelled out only when all agree.
 */
#include "batch/resolution_words.h"

#include <algorithm>
#include <cmath>

namespace pelorin::batch {
namespace {

// A source's word in the report, and how the line of output says it.
struct SourceName {
  scan::ResolutionSource source;
  std::string_view name;
  std::string_view said;
};

constexpr SourceName kSourceNames[] = {
    {scan::ResolutionSource::kUnknown, "unknown", "unknown"},
    {scan::ResolutionSource::kGiven, "option", "option"},
    {scan::ResolutionSource::kFile, "file", "file"},
    {scan::ResolutionSource::kPaperSize, "paper size", "paper size"},
    {scan::ResolutionSource::kContent, "content", "content"},
    {scan::ResolutionSource::kContentOverFile, "content", "content, which contradicts the file's tag"},
};

const SourceName& EntryOf(scan::ResolutionSource source) {
  for (const SourceName& entry : kSourceNames)
    if (entry.source == source) return entry;
  // A source missing from the table reads as unknown, so that row must stay first.
  return kSourceNames[0];
}

// Compares figures as they are printed: 300.2 and 299.8 dpi both round to 300 and match. Unknown
// axes match on their source alone.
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

std::string_view ResolutionSourceName(scan::ResolutionSource source) { return EntryOf(source).name; }

scan::ResolutionSource SourceOfPage(const scan::PageResolution& resolution) {
  return resolution.x.known() ? resolution.x.source : resolution.y.source;
}

std::string ResolutionOfPagesText(std::span<const scan::PageResolution> pages) {
  if (pages.empty()) return "unknown dpi";
  const scan::PageResolution& first = pages.front();
  // Comes before the unknown check, so one unknown page among known ones makes the file mixed.
  if (!std::all_of(pages.begin(), pages.end(), [&](const auto& page) { return SameResolution(page, first); }))
    return "mixed dpi";
  if (!first.x.known() && !first.y.known()) return "unknown dpi";
  return AxisText(first.x) + " x " + AxisText(first.y) + " dpi (" + std::string(EntryOf(SourceOfPage(first)).said) + ")";
}

}  // namespace pelorin::batch
