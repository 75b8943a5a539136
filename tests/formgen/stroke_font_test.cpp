/*
 * Draws text onto blank one-bit pages and judges the result by the pixels set and the end position
 * returned. Ink has to keep close to the box given by the start, the returned end, the baseline
 * and the cap height, while a character without a glyph advances like a space and marks nothing.
 */
#include "formgen/stroke_font.h"

#include <gtest/gtest.h>

namespace pelorin::formgen {
namespace {

TEST(PrintedText, InkStaysInsideTheTextBoxAndEveryGlyphLeavesInk) {
  const std::string_view all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-/.:()";
  struct Case {
    double cap;
    double pen;
  };
  for (const Case c : {Case{12, 1}, Case{24, 3}, Case{62, 7}}) {
    SCOPED_TRACE(::testing::Message() << "cap " << c.cap << " pen " << c.pen);
    for (char ch : all) {
      const std::string text(1, ch);
      BitPage page(200, 120);
      const double x = 20;
      const double baseline = 90;
      const double end = DrawPrintedText(page, text, x, baseline, c.cap, c.pen);
      EXPECT_NEAR(end - x, PrintedTextWidth(text, c.cap, c.pen), 1e-9);
      // Without this, a glyph that drew nothing would pass the bounds loop below unseen.
      ASSERT_GT(page.CountBlack(), 0) << ch;
      // Brackets and the comma reach a little beyond the cap height and baseline.
      const double slack = 1 + c.cap / 8;
      for (std::int32_t y = 0; y < page.height(); ++y)
        for (std::int32_t px = 0; px < page.width(); ++px)
          if (page.Get(px, y)) {
            ASSERT_GE(px, x - 1) << ch;
            ASSERT_LE(px, end + 1) << ch;
            // At cap 24 the slack is 4, so ink may lie in rows 62 to 94.
            ASSERT_GE(y, baseline - c.cap - slack) << ch;
            ASSERT_LE(y, baseline + slack) << ch;
          }
    }
  }
}

TEST(PrintedText, UnknownCharactersTakeTheRoomOfASpace) {
  BitPage page(200, 60);
  EXPECT_EQ(DrawPrintedText(page, "a", 0, 40, 24, 3), DrawPrintedText(page, " ", 0, 40, 24, 3));
  EXPECT_EQ(page.CountBlack(), 0);
  EXPECT_EQ(FindGlyph('a'), nullptr);
}

}  // namespace
}  // namespace pelorin::formgen
