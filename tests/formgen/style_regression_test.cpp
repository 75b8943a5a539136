// The styles and looks that existed before the faint prints render exactly as they did:
// benchmarks and tests read their figures and fixtures from these pages, so a new
// style must not shift the random draws or the drawing of an old one. Each row is the
// FNV-1a hash of a page's pixels and both masks, as first rendered.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "formgen/form_page.h"
#include "formgen/scan_page.h"

namespace pelorin::formgen {
namespace {

std::uint64_t Fnv(const std::vector<std::vector<std::uint8_t>>& parts) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const auto& part : parts)
    for (const std::uint8_t byte : part) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

PageOptions A5(PageStyle style, std::uint64_t seed) {
  PageOptions options;
  options.style = style;
  options.paper = *PaperFromName("a5");
  options.seed = seed;
  return options;
}

std::uint64_t PageHash(const GeneratedPage& page) {
  return Fnv({page.page.bytes(), page.rakeMask.bytes(), page.inkMask.bytes()});
}

std::uint64_t ScanHash(const ScannedPage& scan) {
  return Fnv({scan.image.pixels, scan.rakeMask.bytes(), scan.inkMask.bytes()});
}

TEST(StyleRegression, EveryOldStyleRendersAsBefore) {
  struct Case {
    PageStyle style;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {PageStyle::kClean, 8283684862463581893ull},       {PageStyle::kSkewed, 16021244697717258497ull},
      {PageStyle::kThick, 10568367243931404993ull},      {PageStyle::kSmallPitch, 9800433336867234061ull},
      {PageStyle::kNoisy, 3707319049719801489ull},       {PageStyle::kClosed, 11828782946133993685ull},
      {PageStyle::kJoined, 1720901362946085433ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StyleName(c.style));
    EXPECT_EQ(PageHash(GenerateFormPage(A5(c.style, 3))), c.hash);
  }
}

TEST(StyleRegression, ScanAndPenLooksRenderAsBefore) {
  struct Case {
    bool pens;
    std::int32_t dpi;
    std::uint64_t hash;
  };
  const Case cases[] = {{false, 150, 7574725550815290510ull},
                        {false, 200, 12658743369733896327ull},
                        {true, 150, 3294275091325008677ull},
                        {true, 300, 18390272546050357854ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.pens ? "pens " : "scan ") << c.dpi);
    const std::uint64_t seed = 7 + static_cast<std::uint64_t>(c.dpi);
    const ScanLook look = c.pens ? DrawPenLook(seed, c.dpi) : DrawScanLook(seed, c.dpi);
    EXPECT_EQ(ScanHash(ScanFormPage(GenerateFormPage(A5(PageStyle::kClean, seed)), look, seed)), c.hash);
  }
}

}  // namespace
}  // namespace pelorin::formgen
