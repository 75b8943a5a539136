// What a rake remover keeps and removes on a generated page, counted against the
// page's masks (formgen/generated_page.h):
//   - comb pixels removed, of all comb pixels (rakeMask);
//   - other ink kept, of all other ink (inkMask);
//   - ink of crossing strokes kept: the strokes (8-connected pieces of other ink)
//     that touch a comb pixel, which are the ones a remover can damage;
//   - ink near a comb kept: other ink within kNearRakePixels of a comb pixel, where
//     the crossings themselves are.
#pragma once

#include <cstdint>

#include "formgen/generated_page.h"

namespace pelorin::bench {

inline constexpr std::int32_t kNearRakePixels = 3;

struct QualityCounts {
  std::int64_t rake = 0;
  std::int64_t rakeRemoved = 0;
  std::int64_t ink = 0;
  std::int64_t inkKept = 0;
  std::int64_t crossing = 0;
  std::int64_t crossingKept = 0;
  std::int64_t near = 0;
  std::int64_t nearKept = 0;

  QualityCounts& operator+=(const QualityCounts& other);
  // The share of comb pixels left on the page plus the share of other ink removed
  // from it: 0 for a perfect result, each half weighing alike.
  double LostShares() const;
};

// The masks of the crossing strokes and of the ink near a comb; computed once per
// page and shared by every tool's result.
struct StrokeMasks {
  formgen::BitPage crossing;
  formgen::BitPage near;
};

StrokeMasks MakeStrokeMasks(const formgen::GeneratedPage& page);

// Counts for `result`, a tool's output for `page`, of the page's size.
QualityCounts MeasureQuality(const formgen::GeneratedPage& page, const StrokeMasks& strokes, const formgen::BitPage& result);

// `part` / `whole`, or 1 when whole is 0.
double Share(std::int64_t part, std::int64_t whole);

}  // namespace pelorin::bench
