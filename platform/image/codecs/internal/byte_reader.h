// ByteReader: bounds-checked sequential reading of a file held in memory. Every read
// that would pass the end of the bytes ends the decode through Fail() with the clause
// kTruncatedClause, so a decoder never reads outside its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/codecs/internal/decode_failure.h"

namespace pelorin::imaging {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }
  bool atEnd() const { return position_ == bytes_.size(); }

  // Moves to `offset` from the start; an offset past the end fails as truncation.
  void seek(std::uint64_t offset) {
    if (offset > bytes_.size()) FailTruncated();
    position_ = static_cast<std::size_t>(offset);
  }
  void skip(std::uint64_t count) {
    if (count > remaining()) FailTruncated();
    position_ += static_cast<std::size_t>(count);
  }

  // The next `count` bytes, consumed.
  std::span<const std::uint8_t> take(std::uint64_t count) {
    if (count > remaining()) FailTruncated();
    auto part = bytes_.subspan(position_, static_cast<std::size_t>(count));
    position_ += static_cast<std::size_t>(count);
    return part;
  }

  std::uint8_t u8() { return take(1)[0]; }
  // The next byte, not consumed.
  std::uint8_t peek() const {
    if (atEnd()) FailTruncated();
    return bytes_[position_];
  }
  std::uint16_t u16le() {
    auto b = take(2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  std::uint32_t u32le() {
    auto b = take(4);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::int32_t s32le() { return static_cast<std::int32_t>(u32le()); }
  std::uint16_t u16be() {
    auto b = take(2);
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
  }
  std::uint32_t u32be() {
    auto b = take(4);
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | static_cast<std::uint32_t>(b[3]);
  }

  [[noreturn]] void FailTruncated() const { FailIncomplete({}); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace pelorin::imaging
