#include "rakes/pitch_search.h"

#include <gtest/gtest.h>

namespace pelorin {
namespace {

struct ReplaceCase {
  const char* name;
  std::int32_t score;
  std::int32_t matched;
  std::int32_t pitch;
  std::int32_t partnerOffset;
  std::int32_t bestScore;
  std::int32_t bestPitch;
  bool replaces;
};

TEST(ReplacesBestPitchTest, CandidateMustScoreHigherAndStandClearOfTheBestPitchsMultiples) {
  const ReplaceCase cases[] = {
      {"first candidate", 30, 2, 20, 1, 0, 0, true},
      {"first candidate with one matched interval", 100, 1, 20, 1, 0, 0, false},
      {"equal score never replaces", 50, 5, 30, 1, 50, 20, false},
      // Pitch 40 is a multiple of 20 (remainder 0 < tol = m + 5).
      {"pitch 40, 19 points more", 69, 5, 40, 1, 50, 20, false},
      {"pitch 40, 20 points more", 70, 5, 40, 1, 50, 20, true},
      // Pitch 30 from partner 5: remainder 10, tol 10, and 10 <= 10 <= 20 - 10.
      {"pitch 30 from partner 5, one point more", 51, 5, 30, 5, 50, 20, true},
      // Pitch 31 from partner 5: remainder 11 > 20 - 10.
      {"pitch 31 from partner 5, 19 points more", 69, 5, 31, 5, 50, 20, false},
      {"pitch 31 from partner 5, 20 points more", 70, 5, 31, 5, 50, 20, true},
      {"pitch 29 from partner 5, remainder 9 < tol 10", 69, 5, 29, 5, 50, 20, false},
      // Tolerance grows by 2 per 25 pixels of pitch: pitch 50 has tol 2 * 2 + m + 3.
      {"pitch 50 from partner 3, tol 10", 51, 5, 50, 3, 50, 20, true},
      {"pitch 50 from partner 4, tol 11", 51, 5, 50, 4, 50, 20, false},
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(ReplacesBestPitch(c.score, c.matched, c.pitch, c.partnerOffset, c.bestScore, c.bestPitch), c.replaces)
        << c.name;
  }
}

ToothSpan Tooth(std::int32_t start, std::int32_t width = 2) { return {start, start + width - 1, 20, width}; }

TEST(SearchPitchTest, AToothMatchesAPredictionWithinFiveColumnsOfItsEnds) {
  // Teeth at 0 and 20 propose pitch 20 and predict the next tooth at column 40.
  struct SlackCase {
    const char* name;
    ToothSpan third;
    bool matched;
  };
  const SlackCase cases[] = {
      {"starts 4 right of the prediction", Tooth(44), true},
      {"starts 5 right of the prediction", Tooth(45), false},
      {"ends 4 left of the prediction", Tooth(35), true},
      {"ends 5 left of the prediction", Tooth(34), false},
  };
  for (const SlackCase& c : cases) {
    const ToothSpan teeth[] = {Tooth(0), Tooth(20), c.third, Tooth(80)};
    ToothSpan candidate[4];
    ToothSpan best[4];
    const PitchSearchResult result = SearchPitch(teeth, 4, candidate, best);
    const bool thirdInBest = result.toothCount > 2 && best[2].start == c.third.start;
    EXPECT_EQ(thirdInBest, c.matched) << c.name;
  }
}

TEST(SearchPitchTest, PredictionsGoOnWhileShortOfTheLastTooth) {
  // Pitch 20 from teeth 0 and 20 over a span of 97: 4 intervals, so 3 predictions
  // (40 finds nothing, 60 and 80 match); the prediction at 100, made because 80 is still
  // short of the span, matches the last tooth: 4 of 4.
  const ToothSpan teeth[] = {Tooth(0), Tooth(20), Tooth(60), Tooth(80), Tooth(96)};
  ToothSpan candidate[5];
  ToothSpan best[5];
  const PitchSearchResult result = SearchPitch(teeth, 5, candidate, best);
  EXPECT_EQ(result.pitch, 20);
  EXPECT_EQ(result.score, 100);
  ASSERT_EQ(result.toothCount, 5);
  EXPECT_EQ(best[4].start, 96);
}

TEST(SearchPitchTest, NoPairWithinThePitchLimitsGivesNoBest) {
  const ToothSpan teeth[] = {Tooth(0), Tooth(5), Tooth(9), Tooth(300), Tooth(520)};
  ToothSpan candidate[5];
  ToothSpan best[5];
  const PitchSearchResult result = SearchPitch(teeth, 5, candidate, best);
  EXPECT_EQ(result.score, 0);
  EXPECT_EQ(result.pitch, 0);
  EXPECT_EQ(result.toothCount, 0);
}

}  // namespace
}  // namespace pelorin
