// RecordReader: little-endian reads from one metafile record (or any byte range) that
// never leave it. Players check a record's length before they interpret it; the reader
// is the second line of defence, giving 0 for anything outside its bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pelorin::imaging::metafile {

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // True when `count` items of `itemSize` bytes starting at `offset` lie inside the
  // bytes; free of overflow for any arguments.
  bool Has(std::size_t offset, std::size_t count, std::size_t itemSize = 1) const {
    if (offset > bytes_.size()) return false;
    if (itemSize != 0 && count > (bytes_.size() - offset) / itemSize) return false;
    return true;
  }

  std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? bytes_[offset] : 0; }
  std::uint16_t U16(std::size_t offset) const {
    return Has(offset, 2) ? static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8) : 0;
  }
  std::int16_t S16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::uint32_t U32(std::size_t offset) const {
    if (!Has(offset, 4)) return 0;
    return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
  }
  std::int32_t S32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  float F32(std::size_t offset) const { return std::bit_cast<float>(U32(offset)); }

  // The `length` bytes at `offset`, or an empty span when they do not all lie inside.
  std::span<const std::uint8_t> Sub(std::size_t offset, std::size_t length) const {
    return Has(offset, length) ? bytes_.subspan(offset, length) : std::span<const std::uint8_t>{};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace pelorin::imaging::metafile
