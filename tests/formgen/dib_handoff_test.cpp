/*
 * Checks the way of a page into a packed 1-bit DIB and back. The writer's header, palette and bits
 * are read at their byte offsets, and the reader is then given DIBs whose bytes were altered in
 * place, some still valid and some not. The last test sends a page through the engine and expects
 * it back unchanged. Global blocks are unlocked before they are handed on, and each test frees the
 * ones it made.
 */
#include "formgen/dib_handoff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pelorin.h"

namespace pelorin::formgen {
namespace {

std::uint32_t Field32(const std::uint8_t* dib, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, dib + offset, 4);
  return value;
}

// The pixel at (3, 1) breaks the symmetry of the two corners, so a page turned by 180 degrees does
// not compare equal. Needs a width above 3 and at least two rows.
BitPage Corners(std::int32_t width, std::int32_t height) {
  BitPage page(width, height);
  page.Set(0, 0);
  page.Set(width - 1, height - 1);
  page.Set(3, 1);
  return page;
}

TEST(DibHandoff, PageBecomesABottomUpDibWithWhitePaletteEntryZero) {
  const std::size_t before = GlobalLiveHandleCount();
  const BitPage page = Corners(45, 3);
  HGLOBAL dib = MakePackedDib(page, 300);
  ASSERT_NE(dib, nullptr);
  // 40 header bytes and 8 palette bytes precede the rows; 45 pixels round up to 64 bits, so each
  // of the 3 rows takes 8 bytes.
  EXPECT_EQ(GlobalSize(dib), 48u + 3 * 8);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
  EXPECT_EQ(Field32(bytes, 0), 40u);
  EXPECT_EQ(static_cast<std::int32_t>(Field32(bytes, 4)), 45);
  EXPECT_EQ(static_cast<std::int32_t>(Field32(bytes, 8)), 3) << "positive height: bottom scan line first";
  EXPECT_EQ(bytes[14], 1) << "one bit per pixel";
  EXPECT_EQ(Field32(bytes, 16), 0u);
  EXPECT_EQ(Field32(bytes, 20), 24u);
  // 300 dots per inch are 300 / 0.0254 = 11811 pixels per metre.
  EXPECT_EQ(Field32(bytes, 24), 11811u);
  EXPECT_EQ(Field32(bytes, 32), 2u);
  EXPECT_EQ(bytes[40] & bytes[41] & bytes[42], 255) << "entry 0 white";
  EXPECT_EQ(bytes[44] | bytes[45] | bytes[46], 0) << "entry 1 black";
  EXPECT_EQ(bytes[48 + 2 * 8], 0x80) << "the picture's top row is stored last";
  EXPECT_EQ(bytes[48 + 5], 0x08) << "pixel 44 of the bottom row";
  GlobalUnlock(dib);

  const auto back = PageFromPackedDib(dib);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, page);
  GlobalFree(dib);
  EXPECT_EQ(GlobalLiveHandleCount(), before);
}

TEST(DibHandoff, ReaderFollowsThePaletteAndTheRowOrder) {
  const BitPage page = Corners(10, 4);
  HGLOBAL dib = MakePackedDib(page, 0);
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(dib));
  // The same picture stored top-down with palette entry 0 black: rows swapped,
  // bits complemented.
  std::uint8_t rows[4 * 4];
  // The rows are copied out first because the loop writes them back in reverse order: writing row
  // 0 in place would destroy what row 3 still needs.
  std::memcpy(rows, bytes + 48, sizeof rows);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) bytes[48 + r * 4 + k] = static_cast<std::uint8_t>(~rows[(3 - r) * 4 + k]);
  const std::int32_t topDown = -4;
  std::memcpy(bytes + 8, &topDown, 4);
  std::memset(bytes + 40, 0, 4);
  std::memset(bytes + 44, 255, 3);
  GlobalUnlock(dib);
  const auto back = PageFromPackedDib(dib);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, page) << "padding bits come out clear although they were set";
  GlobalFree(dib);
}

TEST(DibHandoff, ReaderRefusesWhatIsNotAWholeOneBitDib) {
  EXPECT_FALSE(PageFromPackedDib(nullptr).has_value());
  struct Case {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
  };
  const Case cases[] = {{"header_size", 0, 12}, {"eight_bits", 14, 8}, {"compressed", 16, 1}, {"zero_width", 4, 0}, {"three_colours", 32, 3}};
  for (const Case& c : cases) {
    HGLOBAL dib = MakePackedDib(Corners(10, 4), 0);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(dib));
    // The bit count is a two-byte field; a four-byte write at offset 14 would run into the
    // compression field at 16.
    if (c.offset == 14)
      bytes[14] = static_cast<std::uint8_t>(c.value);
    else
      std::memcpy(bytes + c.offset, &c.value, 4);
    GlobalUnlock(dib);
    EXPECT_FALSE(PageFromPackedDib(dib).has_value()) << c.name;
    GlobalFree(dib);
  }
  HGLOBAL tall = MakePackedDib(Corners(10, 4), 0);
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(tall));
  // Five rows of 4 bytes need 48 + 20 = 68 bytes, but the block was made for four rows, 64 bytes.
  const std::int32_t height = 5;
  std::memcpy(bytes + 8, &height, 4);
  GlobalUnlock(tall);
  EXPECT_FALSE(PageFromPackedDib(tall).has_value()) << "block shorter than its rows";
  GlobalFree(tall);
}

TEST(DibHandoff, EngineTakesTheDibAndGivesBackThePageWithoutCombs) {
  // A few dots and a short stroke: nothing for the engine to remove.
  BitPage page(300, 200);
  page.FillRect(40, 30, 42, 90);
  page.Set(250, 150);
  page.Set(299, 199);
  HGLOBAL dib = MakePackedDib(page, 300);
  EngineContext* context = PL_Init();
  ASSERT_EQ(PL_Run(context, dib, nullptr), PL_OK);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  const auto cleaned = PageFromPackedDib(result);
  ASSERT_TRUE(cleaned.has_value());
  EXPECT_EQ(*cleaned, page);
  // The result is released through the library before its context ends, while the input DIB
  // remains the caller's to free after the run.
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(dib);
}

}  // namespace
}  // namespace pelorin::formgen
