/*
 * Follows the linked list of directories through the raw bytes, counting those that fit whole and
 * noting a link that leads outside. WalkDirectoryChain takes the field widths from the header
 * once, then reads through Numbers, which checks no bounds, so each length test must stay ahead of
 * the read it guards.
 */
#include "image/codecs/tiff_directory_chain.h"

#include <set>

namespace pelorin::imaging::tiff_detail {
namespace {

class Numbers {
 public:
  Numbers(std::span<const std::uint8_t> bytes, bool littleEndian) : bytes_(bytes), little_(littleEndian) {}

  // The `size`-byte number at `offset`; the caller has checked that it lies inside.
  std::uint64_t At(std::uint64_t offset, int size) const {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint64_t byte = bytes_[static_cast<std::size_t>(offset) + static_cast<std::size_t>(i)];
      // The bytes 01 02 give 0x0201 in little-endian order and 0x0102 in big-endian order.
      value |= byte << (8 * (little_ ? i : size - 1 - i));
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool little_;
};

}  // namespace

DirectoryChain WalkDirectoryChain(std::span<const std::uint8_t> bytes) {
  DirectoryChain chain;
  if (bytes.size() < 8) return chain;
  const Numbers numbers(bytes, bytes[0] == 'I');
  const bool big = numbers.At(2, 2) == 43;
  const int offsetSize = big ? 8 : 4;
  const int countSize = big ? 8 : 2;
  const int entrySize = big ? 20 : 12;
  if (big && bytes.size() < 16) return chain;
  const std::uint64_t size = bytes.size();
  std::uint64_t next = numbers.At(big ? 8 : 4, offsetSize);
  std::set<std::uint64_t> walked;
  while (next != 0 && walked.insert(next).second) {
    if (next > size || size - next < static_cast<std::uint64_t>(countSize)) {
      chain.cutShort = true;
      break;
    }
    const std::uint64_t entries = numbers.At(next, countSize);
    // Dividing the room keeps a huge 64-bit entry count from overflowing a product; entries *
    // entrySize is computed only once entries <= room. In a classic file of 200 bytes, a directory
    // at 100 has room for (200 - 100 - 2) / 12 = 8 entries.
    const std::uint64_t room = (size - next - countSize) / entrySize;
    if (entries > room || (size - next - countSize - entries * entrySize) < static_cast<std::uint64_t>(offsetSize)) {
      chain.cutShort = true;
      break;
    }
    ++chain.wholeDirectories;
    next = numbers.At(next + countSize + entries * entrySize, offsetSize);
  }
  return chain;
}

}  // namespace pelorin::imaging::tiff_detail
