// Pitch search: finds the spacing at which a line's teeth repeat best.
//
// Pairs of teeth (a start tooth among the first five, a partner up to five teeth
// further on) propose a pitch; teeth are then predicted one pitch apart along the
// window, and the share of predicted intervals that found a tooth scores the pitch.
#pragma once

#include <cstdint>

#include "rakes/rake_record.h"

namespace pelorin {

inline constexpr std::int32_t kSmallestPitch = 10;
inline constexpr std::int32_t kLargestPitch = 200;

struct PitchSearchResult {
  std::int32_t score;       // best score, 0..100; 0 when no candidate was accepted
  std::int32_t pitch;       // the pitch that gave it; 0 when none
  std::int32_t toothCount;  // teeth written to `best`: matched intervals + 1
};

// Searches the pitch of `teeth` (toothCount of them, left to right, not overlapping).
// `candidate` and `best` are working arrays with room for toothCount teeth each;
// on return best[0 .. result.toothCount - 1] holds the teeth of the best candidate in
// increasing column order. Reads only `teeth`.
PitchSearchResult SearchPitch(const ToothSpan* teeth, std::int32_t toothCount, ToothSpan* candidate, ToothSpan* best);

// Whether a candidate of pitch `pitch` from partner offset `partnerOffset`, scoring
// `score` with `matched` matched intervals, replaces the best so far (bestScore,
// bestPitch; bestPitch 0 when there is none). It must score higher and match more
// than one interval; against an existing best its pitch must also stand clear of the
// multiples of the best pitch by the tolerance 2 * (pitch / 25) + partnerOffset + 3,
// unless it scores at least 20 points more.
bool ReplacesBestPitch(std::int32_t score, std::int32_t matched, std::int32_t pitch, std::int32_t partnerOffset,
                       std::int32_t bestScore, std::int32_t bestPitch);

}  // namespace pelorin
