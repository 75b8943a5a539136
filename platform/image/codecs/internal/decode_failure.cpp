/*
 * Turns a decoder's clause into the finished message, with the format's name in front and a full
 * stop behind.
 */
#include "image/codecs/internal/decode_failure.h"

namespace pelorin::imaging {
namespace {

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::string DecoderMessage(std::string_view format, std::string_view clause) {
  if (clause.empty()) clause = "the file cannot be decoded";
  std::string message = std::string(format) + ": " + std::string(clause);
  const std::size_t first = format.size() + 2;
  // Needs a small second letter, so "Premature end" becomes "premature end" while "CRC error"
  // keeps its capitals.
  if (clause.size() >= 2 && IsCapital(clause[0]) && IsSmall(clause[1])) message[first] = static_cast<char>(clause[0] - 'A' + 'a');
  if (message.back() != '.') message += '.';
  return message;
}

}  // namespace pelorin::imaging
