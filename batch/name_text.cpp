/*
 * Both writers walk the text from its front and share one UTF-8 check that splits it into
 * well-formed sequences and stray bytes. TerminalText goes sequence by sequence, since it has to
 * test each for control characters; JsonString gathers the longest valid run and has the JSON
 * library escape it whole. A stray byte is taken alone, so the walk resumes at the very next byte.
 */
#include "batch/name_text.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace pelorin::batch {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (Unicode's table
// of well-formed byte sequences: no overlong forms, no surrogates, nothing above
// U+10FFFF), or 0 when its first byte starts none.
std::size_t Utf8SequenceLength(std::string_view text) {
  // `text` must not be empty: its first byte is read before the size is looked at.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // These bounds apply to the second byte alone; later bytes may be anything from 80 to BF. After
  // E0 it must reach A0, as E0 80 80 would be overlong, and after ED it stops at 9F, as ED A0 80
  // would be the surrogate U+D800.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// U+0080 to U+009F are C2 80 to C2 9F in UTF-8, so C2 A0, the no-break space, is not a control
// character.
bool IsControl(std::string_view sequence) {
  const auto lead = static_cast<std::uint8_t>(sequence[0]);
  if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
  return sequence.size() == 2 && lead == 0xC2 && static_cast<std::uint8_t>(sequence[1]) < 0xA0;
}

std::string Escaped(const char* format, std::uint8_t byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, byte);
  return escape;
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    const std::string_view sequence = text.substr(0, length == 0 ? 1 : length);
    // Doubling keeps a name that spells out the four characters \x1b apart from one that holds the
    // ESC byte.
    if (sequence == "\\") {
      shown += "\\\\";
    } else if (length == 0 || IsControl(sequence)) {
      for (const char byte : sequence) shown += Escaped("\\x%02x", static_cast<std::uint8_t>(byte));
    } else {
      shown += sequence;
    }
    text.remove_prefix(sequence.size());
  }
  return shown;
}

std::string JsonString(std::string_view text) {
  std::string literal = "\"";
  while (!text.empty()) {
    std::size_t valid = 0;
    // Stops at the first stray byte or at the end; `valid` stays 0 only when the text starts with
    // a stray byte.
    for (std::size_t length; valid < text.size() && (length = Utf8SequenceLength(text.substr(valid))) != 0;)
      valid += length;
    if (valid > 0) {
      const std::string quoted = nlohmann::json(std::string(text.substr(0, valid))).dump();
      // dump() puts quotes around its text; the first and last characters are dropped because
      // `literal` has its own.
      literal.append(quoted, 1, quoted.size() - 2);
      text.remove_prefix(valid);
    } else {
      literal += Escaped("\\udc%02x", static_cast<std::uint8_t>(text[0]));
      text.remove_prefix(1);
    }
  }
  return literal + "\"";
}

}  // namespace pelorin::batch
