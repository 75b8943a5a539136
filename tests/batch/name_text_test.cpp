#include "batch/name_text.h"

#include <gtest/gtest.h>

namespace pelorin::batch {
namespace {

// Names are raw bytes and need not be valid UTF-8; inJson includes the surrounding quotes.
struct NameCase {
  const char* what;
  std::string name;
  std::string onTerminal;
  std::string inJson;
};

// Every byte of a name that is not printable UTF-8 must be told apart from every other,
// and a backslash in the name from the escapes.
const NameCase kNames[] = {
    {"plain", "scan.png", "scan.png", R"("scan.png")"},
    {"UTF-8 letters and a four-byte character", "caf\xc3\xa9 \xf0\x9f\x93\x84.png", "caf\xc3\xa9 \xf0\x9f\x93\x84.png",
     "\"caf\xc3\xa9 \xf0\x9f\x93\x84.png\""},
    {"bytes that are not UTF-8", "bad\xff\xfe.png", R"(bad\xff\xfe.png)", R"("bad\udcff\udcfe.png")"},
    {"an encoded surrogate", "half\xed\xa0\x80.png", R"(half\xed\xa0\x80.png)", R"("half\udced\udca0\udc80.png")"},
    {"an overlong slash", "a\xc0\xaf" "b", R"(a\xc0\xafb)", R"("a\udcc0\udcafb")"},
    {"a sequence cut short", "end\xe2\x82", R"(end\xe2\x82)", R"("end\udce2\udc82")"},
    {"a stray continuation before a letter", "\x80\xc3\xa9", "\\x80\xc3\xa9", "\"\\udc80\xc3\xa9\""},
    {"ESC and a CSI sequence", "esc\x1b[2J.png", R"(esc\x1b[2J.png)", R"("esc\u001b[2J.png")"},
    {"newline, tab and carriage return", "a\nb\tc\r", R"(a\x0ab\x09c\x0d)", R"("a\nb\tc\r")"},
    {"DEL", "del\x7f", R"(del\x7f)", "\"del\x7f\""},
    {"a C1 control, encoded and as one byte", "c1\xc2\x9b \x9b", R"(c1\xc2\x9b \x9b)", "\"c1\xc2\x9b \\udc9b\""},
    {"a backslash and a quote", R"(a\x1b"b)", R"(a\\x1b"b)", R"("a\\x1b\"b")"},
};

TEST(NameText, EveryByteOfANameCanBeToldApart) {
  for (const NameCase& c : kNames) {
    // Many of these names print badly, so a failure is labelled with the description instead.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TerminalText(c.name), c.onTerminal);
    EXPECT_EQ(JsonString(c.name), c.inJson);
  }
}

}  // namespace
}  // namespace pelorin::batch
