// The 8-bit text of the metafile records as Unicode.
#include "image/qt/internal/text_encoding.h"

#include <gtest/gtest.h>

namespace pelorin::imaging::metafile {
namespace {

TEST(TextEncoding, CodePage1252AndTheSymbolFont) {
  const std::vector<std::uint8_t> bytes = {'a', 0x80, 0x93, 0, 0xE9, 'D', 0xB9};
  EXPECT_EQ(DecodeAnsiText(bytes, QStringLiteral("Arial")), QString::fromUtf8(u8"a\u20AC\u201C\u00E9D\u00B9"));
  EXPECT_EQ(DecodeAnsiText(bytes, QStringLiteral("symbol")), QString::fromUtf8(u8"\u03B1  \u23A1\u0394\u2260"))
      << "unassigned Symbol positions become spaces";
}

}  // namespace
}  // namespace pelorin::imaging::metafile
