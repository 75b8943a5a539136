/*
 * Tries pitches taken from pairs of early teeth and keeps the teeth of the best-scoring one. For
 * each pair SearchPitch has ScoreCandidate refill the scratch list and ReplacesBestPitch judge it;
 * only a winner is copied out, so the next pair may overwrite the scratch list.
 */
#include "rakes/pitch_search.h"

#include <algorithm>
#include <cstring>

#include "rakes/teeth.h"

namespace pelorin {
namespace {

constexpr std::int32_t kStartTeeth = 5;
constexpr std::int32_t kPartnerOffsets = 5;
constexpr std::int32_t kMatchSlack = 5;
constexpr std::int32_t kClearGain = 20;

struct Candidate {
  std::int32_t score;
  std::int32_t matched;
  std::int32_t length;
};

// Predicts teeth one pitch apart from the partner on and collects the ones found.
Candidate ScoreCandidate(const ToothSpan* teeth, std::int32_t toothCount, std::int32_t startTooth,
                         std::int32_t partnerTooth, std::int32_t pitch, ToothSpan* candidate) {
  const std::int32_t span = teeth[toothCount - 1].end - teeth[startTooth].start;
  // At least 1, because the span holds both centres whose distance is the pitch; the division for
  // the score relies on it.
  const std::int32_t intervals = span / pitch;
  candidate[0] = teeth[startTooth];
  candidate[1] = teeth[partnerTooth];
  std::int32_t length = 2;
  // The start tooth and its partner already make one matched interval, so length stays at matched
  // + 1.
  std::int32_t matched = 1;
  std::int32_t lastMatched = partnerTooth;
  std::int32_t predicted = ToothCentre(teeth[partnerTooth]);
  for (std::int32_t iteration = 0; iteration < intervals - 1 || predicted < span; ++iteration) {
    predicted += pitch;
    for (std::int32_t next = lastMatched + 1; next < toothCount; ++next) {
      const ToothSpan& tooth = teeth[next];
      // Teeth are in column order: once one starts too far right, so do the rest.
      if (tooth.start - kMatchSlack >= predicted) break;
      if (predicted < tooth.end + kMatchSlack) {
        candidate[length++] = tooth;
        ++matched;
        lastMatched = next;
        // Going on from the real centre keeps small spacing errors from adding up; after a miss
        // the prediction just moves on by another pitch.
        predicted = ToothCentre(tooth);
        break;
      }
    }
  }
  // 4 matched of 5 intervals score 80. Teeth slightly closer than the pitch can match more often
  // than the span divides, hence the cap.
  const std::int32_t score = std::min(100 * matched / intervals, 100);
  return {score, matched, length};
}

}  // namespace

bool ReplacesBestPitch(std::int32_t score, std::int32_t matched, std::int32_t pitch, std::int32_t partnerOffset,
                       std::int32_t bestScore, std::int32_t bestPitch) {
  if (score <= bestScore || matched <= 1) return false;
  if (bestPitch == 0) return true;
  const std::int32_t tolerance = 2 * (pitch / 25) + partnerOffset + 3;
  const std::int32_t remainder = pitch % bestPitch;
  // With best pitch 20 and offset 2, pitch 40 has tolerance 7 and remainder 0, so it needs the
  // 20-point gain; pitch 30 has remainder 10, between 7 and 13, and passes.
  const bool clearOfMultiples = tolerance <= remainder && remainder <= bestPitch - tolerance;
  return clearOfMultiples || score - bestScore >= kClearGain;
}

PitchSearchResult SearchPitch(const ToothSpan* teeth, std::int32_t toothCount, ToothSpan* candidate, ToothSpan* best) {
  PitchSearchResult result{0, 0, 0};
  for (std::int32_t start = 0; start < kStartTeeth && start < toothCount; ++start) {
    for (std::int32_t offset = 1; offset <= kPartnerOffsets && start + offset < toothCount; ++offset) {
      const std::int32_t pitch = ToothCentre(teeth[start + offset]) - ToothCentre(teeth[start]);
      if (pitch < kSmallestPitch || pitch > kLargestPitch) continue;
      const Candidate scored = ScoreCandidate(teeth, toothCount, start, start + offset, pitch, candidate);
      if (!ReplacesBestPitch(scored.score, scored.matched, pitch, offset, result.score, result.pitch)) continue;
      result = {scored.score, pitch, scored.length};
      std::memcpy(best, candidate, sizeof(ToothSpan) * static_cast<std::size_t>(scored.length));
    }
  }
  return result;
}

}  // namespace pelorin
