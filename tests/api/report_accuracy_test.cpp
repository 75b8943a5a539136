// The combs reported for generated form pages, checked against the generator's own
// list of the combs it drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "formgen/form_page.h"
#include "pelorin/pelorin.hpp"

namespace {

using pelorin::formgen::CombShape;
using pelorin::formgen::GeneratedPage;

// The share of a drawn comb's own pixels (its rake-mask pixels within its box) that
// the cleaned page lost: near 1 when the engine found and erased it.
double ErasedShare(const GeneratedPage& generated, const pelorin::PageImage& cleaned, const CombShape& shape) {
  const std::int32_t right = pelorin::formgen::CombRight(shape);
  const std::int32_t top = std::min(pelorin::formgen::CombTopRow(generated, shape, shape.left),
                                    pelorin::formgen::CombTopRow(generated, shape, right)) -
                           shape.toothHeight;
  const std::int32_t bottom = std::max(pelorin::formgen::CombTopRow(generated, shape, shape.left),
                                       pelorin::formgen::CombTopRow(generated, shape, right)) +
                              shape.lineThickness;
  long drawn = 0;
  long erased = 0;
  for (std::int32_t y = std::max(top, 0); y <= std::min(bottom, cleaned.height - 1); ++y) {
    for (std::int32_t x = shape.left; x <= right; ++x) {
      if (!generated.rakeMask.Get(x, y)) continue;
      ++drawn;
      if (!cleaned.black(x, y)) ++erased;
    }
  }
  return drawn == 0 ? 0.0 : static_cast<double>(erased) / static_cast<double>(drawn);
}

bool Near(std::int32_t a, std::int32_t b) { return std::abs(a - b) <= 2; }

class ReportAccuracy : public testing::TestWithParam<pelorin::formgen::PageStyle> {};

TEST_P(ReportAccuracy, EveryErasedCombIsReportedWhereItWasDrawn) {
  for (std::uint64_t seed : {1u, 2u}) {
    pelorin::formgen::PageOptions options;
    options.style = GetParam();
    options.seed = seed;
    const GeneratedPage generated = pelorin::formgen::GenerateFormPage(options);
    const pelorin::formgen::BitPage& page = generated.page;
    const pelorin::CleanResult result =
        pelorin::Clean({page.bytes(), page.width(), page.height(), page.stride(), {300, 300}});

    int erasedCombs = 0;
    for (const CombShape& shape : generated.combs) {
      if (ErasedShare(generated, result.page, shape) < 0.9) continue;
      ++erasedCombs;
      const std::int32_t right = pelorin::formgen::CombRight(shape);
      const std::int32_t leftRow = pelorin::formgen::CombTopRow(generated, shape, shape.left);
      const std::int32_t rightRow = pelorin::formgen::CombTopRow(generated, shape, right);
      // The engine may find a long comb as several rakes, where strokes break its line:
      // then the pieces on the comb's line must reach both of its ends between them.
      std::vector<const pelorin::Comb*> pieces;
      for (const pelorin::Comb& comb : result.combs) {
        const bool onLine = comb.x0 >= shape.left - 2 && comb.x1 <= right + 2 &&
                            Near(comb.y0, pelorin::formgen::CombTopRow(generated, shape, comb.x0)) &&
                            Near(comb.y1, pelorin::formgen::CombTopRow(generated, shape, comb.x1));
        if (onLine) pieces.push_back(&comb);
      }
      std::string reported;
      for (const pelorin::Comb& comb : result.combs)
        reported += " (" + std::to_string(comb.x0) + ", " + std::to_string(comb.y0) + ")-(" + std::to_string(comb.x1) +
                    ", " + std::to_string(comb.y1) + ")";
      const std::string where = "seed " + std::to_string(seed) + ": comb drawn from (" + std::to_string(shape.left) +
                                ", " + std::to_string(leftRow) + ") to (" + std::to_string(right) + ", " +
                                std::to_string(rightRow) + "); reported:" + reported;
      ASSERT_FALSE(pieces.empty()) << where;
      std::int32_t reach = shape.left - 1;
      std::sort(pieces.begin(), pieces.end(), [](auto* a, auto* b) { return a->x0 < b->x0; });
      EXPECT_TRUE(Near(pieces.front()->x0, shape.left)) << where;
      for (const pelorin::Comb* piece : pieces) {
        EXPECT_LE(piece->x0, reach + 1 + shape.pitch) << where;
        reach = std::max(reach, piece->x1);
        // The engine's pitch is the distance between the two teeth that proposed it, which a
        // stroke beside a tooth shifts, and a piece may take a multiple of the drawn pitch
        // when its best teeth skip one.
        const std::int32_t multiple = std::max(1, (piece->pitch + shape.pitch / 2) / shape.pitch);
        EXPECT_NEAR(piece->pitch, multiple * shape.pitch, multiple * shape.pitch / 10 + 1) << where;
        EXPECT_GE(piece->teeth.size(), 3u);
        EXPECT_EQ(piece->cells.size() + 1, piece->teeth.size());
      }
      EXPECT_TRUE(Near(reach, right)) << where;
    }
    EXPECT_GT(erasedCombs, 0) << "seed " << seed;
  }
}

// A stroke across the line in a comb's end box used to lift that end's row several
// rows above the line, which tilted the comb. These joined-box pages showed it: every
// comb with one end on a drawn line has its other end on that line too.
TEST(ReportAccuracy, BothEndsOfACombLieOnItsDrawnLine) {
  for (std::uint64_t seed : {8u, 13u, 20u, 25u}) {
    pelorin::formgen::PageOptions options;
    options.style = pelorin::formgen::PageStyle::kJoined;
    options.seed = seed;
    const GeneratedPage generated = pelorin::formgen::GenerateFormPage(options);
    const pelorin::formgen::BitPage& page = generated.page;
    const pelorin::CleanResult result =
        pelorin::Clean({page.bytes(), page.width(), page.height(), page.stride(), {300, 300}});
    for (const pelorin::Comb& comb : result.combs) {
      for (const CombShape& shape : generated.combs) {
        const std::int32_t right = pelorin::formgen::CombRight(shape);
        if (comb.x0 < shape.left - 2 || comb.x1 > right + 2) continue;
        const bool leftOn = Near(comb.y0, pelorin::formgen::CombTopRow(generated, shape, comb.x0));
        const bool rightOn = Near(comb.y1, pelorin::formgen::CombTopRow(generated, shape, comb.x1));
        EXPECT_EQ(leftOn, rightOn) << "seed " << seed << ": comb (" << comb.x0 << ", " << comb.y0 << ")-(" << comb.x1
                                   << ", " << comb.y1 << ") on the line drawn at row "
                                   << pelorin::formgen::CombTopRow(generated, shape, shape.left);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, ReportAccuracy, testing::ValuesIn(pelorin::formgen::kOpenCombStyles),
                         [](const auto& info) {
                           std::string name(pelorin::formgen::StyleName(info.param));
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
