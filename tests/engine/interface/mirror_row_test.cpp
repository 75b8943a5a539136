#include "interface/mirror_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pelorin {
namespace {

int Bit(const std::vector<std::uint8_t>& row, std::int32_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// Every path against the per-pixel rule, over widths from one pixel to several vector
// steps plus every remainder and tail, with the source's padding and the
// destination's spare bytes pre-filled with 0x00 and with 0xFF, copying and
// complementing: only the used bytes may change, and the bits right of the last pixel
// come out 0.
TEST(MirrorRowTest, EveryPathMatchesThePixelRuleAtEveryWidth) {
  std::mt19937 random(1909);
  for (const KernelPath path : {KernelPath::kPortable, KernelPath::kSse2, KernelPath::kAvx2, KernelPath::kAvx2Gfni}) {
    if (!KernelPathAvailable(path)) continue;
    for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
      for (const std::uint8_t flip : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        for (std::int32_t width = 1; width <= 400; ++width) {
          SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(path) << " fill " << int{fill} << " flip "
                                            << int{flip} << " width " << width);
          const std::int32_t used = (width + 7) / 8;
          std::vector<std::uint8_t> from(used + 8, fill);
          for (std::int32_t x = 0; x < width; ++x) {
            if (random() & 1)
              from[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            else
              from[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
          }
          std::vector<std::uint8_t> to(used + 8, fill);
          MirrorRow(from.data(), to.data(), used, width % 8, flip, path);
          bool same = true;
          for (std::int32_t x = 0; x < width; ++x) same &= Bit(to, width - 1 - x) == (Bit(from, x) ^ (flip & 1));
          EXPECT_TRUE(same);
          for (std::int32_t x = width; x < used * 8; ++x) EXPECT_EQ(Bit(to, x), 0) << "padding bit " << x;
          for (std::int32_t i = used; i < used + 8; ++i) EXPECT_EQ(to[i], fill) << "byte " << i;
        }
      }
    }
  }
}

TEST(MirrorRowTest, BestPathIsAvailable) { EXPECT_TRUE(KernelPathAvailable(BestKernelPath())); }

}  // namespace
}  // namespace pelorin
