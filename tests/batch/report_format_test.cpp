/*
 * Pins the exact wording of the progress line, the closing summary and the resolution text, so a
 * change of spacing or rounding fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_report.h"
#include "batch/progress_bar.h"
#include "batch/resolution_words.h"

namespace pelorin::batch {
namespace {

// The bar has 24 cells: 5 of 10 fills 12, and 1 of 4000 fills none. At 5 pages in 2 seconds the
// rate is 2.5, which leaves 5 / 2.5 = 2 seconds; 3999 pages at 1.0 a second read 1:06:39. Before
// the first page there is no rate, so dashes stand in for both figures.
TEST(FormatProgressLine, ShowsCountRateAndTimeLeft) {
  EXPECT_EQ(FormatProgressLine(0, 10, 0.0), "[........................]  0/10 pages  -- pages/s  -- left");
  EXPECT_EQ(FormatProgressLine(5, 10, 2.0), "[############............]  5/10 pages  2.5 pages/s  0:02 left");
  EXPECT_EQ(FormatProgressLine(1, 4000, 1.0), "[........................]  1/4000 pages  1.0 pages/s  1:06:39 left");
  EXPECT_EQ(FormatProgressLine(7, 7, 3.5), "[########################]  7/7 pages  2.0 pages/s  0:00 left");
}

// The total is raised to the count done, so 3 of 2 reads 3/3.
TEST(FormatProgressLine, NeverShowsMoreDoneThanKnown) {
  EXPECT_EQ(FormatProgressLine(3, 2, 1.0), "[########################]  3/3 pages  3.0 pages/s  0:00 left");
}

// Only a count of exactly 1 takes the singular; 0 reads as failures.
TEST(FormatSummary, CountsInWords) {
  EXPECT_EQ(FormatSummary(3, 5, 1204, 1, 2.44), "pelorin: 3 files, 5 pages, 1204 pixels removed, 1 failure, 2.4 s");
  EXPECT_EQ(FormatSummary(1, 1, 1, 0, 0.0), "pelorin: 1 file, 1 page, 1 pixel removed, 0 failures, 0.0 s");
}

TEST(ResolutionOfPagesText, NamesTheFiguresAndTheirSourceOrSaysThePagesDiffer) {
  using scan::ResolutionSource;
  const scan::PageResolution fax{{204, ResolutionSource::kGiven}, {97.99, ResolutionSource::kGiven}};
  const scan::PageResolution unknown;
  const scan::PageResolution acrossOnly{{300, ResolutionSource::kFile}, {}};
  const scan::PageResolution content{{150, ResolutionSource::kContent}, {150, ResolutionSource::kContent}};
  const scan::PageResolution paper{{150, ResolutionSource::kPaperSize}, {150, ResolutionSource::kPaperSize}};
  const scan::PageResolution reduced{{75, ResolutionSource::kContentOverFile}, {75, ResolutionSource::kContentOverFile}};
  // Figures are rounded, 97.99 to 98, and a missing one prints as a question mark. Pages agree
  // only if the source matches too: paper and content both say 150 x 150 and still give mixed. An
  // empty list reads as unknown.
  const struct {
    std::vector<scan::PageResolution> pages;
    std::string text;
  } cases[] = {
      {{fax, fax}, "204 x 98 dpi (option)"},
      {{unknown}, "unknown dpi"},
      {{}, "unknown dpi"},
      {{acrossOnly}, "300 x ? dpi (file)"},
      {{content}, "150 x 150 dpi (content)"},
      {{reduced}, "75 x 75 dpi (content, which contradicts the file's tag)"},
      {{reduced, content}, "mixed dpi"},
      {{paper, content}, "mixed dpi"},
      {{fax, unknown}, "mixed dpi"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolutionOfPagesText(c.pages), c.text);
}

}  // namespace
}  // namespace pelorin::batch
