// File names as text. A name on Linux is any bytes but NUL and "/" separators; it need
// not be UTF-8 and may hold control characters. Each way of showing a name here keeps
// every byte recoverable, so that two names never look alike.
//
// On a terminal (TerminalText): valid UTF-8 that prints is kept; "\" shows as "\\";
// every byte of a control character (C0, DEL, C1) and every byte that is no part of
// valid UTF-8 shows as "\xHH" (lower-case hex), so ESC is "\x1b", a newline "\x0a", the
// one-byte CSI "\x9b" and the two-byte C1 CSI "\xc2\x9b".
//
// In JSON (JsonString): a string literal whose valid UTF-8 is escaped as JSON escapes
// it, and each byte that is no part of valid UTF-8 is the lone surrogate escape
// "\udcHH", the code point Python's os.fsdecode gives that byte; os.fsencode of the
// parsed string gives the name's bytes back.
#pragma once

#include <string>
#include <string_view>

namespace pelorin::batch {

// `text` (a name, or a message that holds names) as it is safe to print on a
// terminal, as described above.
std::string TerminalText(std::string_view text);

// `text` as a JSON string literal, quotes included, as described above.
std::string JsonString(std::string_view text);

}  // namespace pelorin::batch
