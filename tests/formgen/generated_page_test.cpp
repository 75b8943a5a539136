/*
 * Checks the steps that turn drawn layers into a page with its masks: composing, shearing and
 * adding noise. Through all the noise the rake and ink masks must stay disjoint and together equal
 * the page.
 */
#include "formgen/generated_page.h"

#include <gtest/gtest.h>

#include "formgen/noise.h"

namespace pelorin::formgen {
namespace {

TEST(ComposePage, PixelsWhereAStrokeCrossesACombAreInk) {
  PageLayers layers = NewLayers(20, 10);
  layers.rake.FillRect(0, 5, 19, 6);  // a base line
  layers.ink.FillRect(8, 0, 9, 9);    // a stroke crossing it
  const GeneratedPage page = ComposePage(layers);
  EXPECT_TRUE(page.inkMask.Get(8, 5));
  EXPECT_FALSE(page.rakeMask.Get(8, 5));
  EXPECT_TRUE(page.rakeMask.Get(7, 5));
  // The line has 20 x 2 pixels and the stroke 2 x 10; their 2 x 2 crossing is counted once.
  EXPECT_EQ(page.page.CountBlack(), 40 + 20 - 4);
  EXPECT_EQ(page.rakeMask.CountBlack() + page.inkMask.CountBlack(), page.page.CountBlack());
}

TEST(ShearColumns, MovesEachColumnByOneRowPerStepAndDropsWhatLeavesThePage) {
  struct Case {
    std::int32_t step;
    std::int32_t x;
    std::int32_t expectedRow;  // -1: gone
  };
  // A column moves by x / |step| rows, rounded down, and downwards for a positive step. Column 7
  // with step 3 goes from row 4 to 6; column 19 with step -2 would go to row -5 and is lost.
  const Case cases[] = {{3, 2, 4}, {3, 3, 5}, {3, 7, 6}, {3, 9, 7}, {-3, 7, 2}, {-2, 19, -1}, {0, 19, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << " column " << c.x);
    BitPage page(20, 8);
    page.Set(c.x, 4);
    ShearColumns(page, c.step);
    EXPECT_EQ(page.CountBlack(), c.expectedRow < 0 ? 0 : 1);
    if (c.expectedRow >= 0) {
      EXPECT_TRUE(page.Get(c.x, c.expectedRow));
    }
  }
}

TEST(SaltAndPepper, KeepsTheMasksTrueAndChangesThePage) {
  PageLayers layers = NewLayers(200, 100);
  layers.rake.FillRect(0, 50, 199, 52);
  layers.ink.FillRect(90, 20, 110, 80);
  GeneratedPage page = ComposePage(layers);
  // The noise is added in place, so telling specks from holes needs this copy.
  const GeneratedPage before = page;
  Random random(3);
  AddSaltAndPepper(page, NoiseLevels{0.01, 0.1}, random);

  BitPage specks = page.page;
  specks.Subtract(before.page);
  BitPage holes = before.page;
  holes.Subtract(page.page);
  EXPECT_GT(specks.CountBlack(), 100);
  EXPECT_GT(holes.CountBlack(), 50);
  BitPage specksInInk = specks;
  specksInInk.Subtract(page.inkMask);
  EXPECT_EQ(specksInInk.CountBlack(), 0) << "specks are ink";
  BitPage both = page.rakeMask;
  both.Unite(page.inkMask);
  EXPECT_EQ(both, page.page);
  // Equal sums show that the masks share no pixel, which their union alone would not.
  EXPECT_EQ(page.rakeMask.CountBlack() + page.inkMask.CountBlack(), page.page.CountBlack());
}

}  // namespace
}  // namespace pelorin::formgen
