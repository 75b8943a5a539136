/*
 * Keeps a one-bit image as packed bytes, eight pixels to a byte, with the leftmost pixel in the
 * highest bit and a set bit meaning black. Access by pixel or rectangle is clipped to the page, so
 * drawing code may run past the edges. Counting works on whole bytes, padding included, and so
 * relies on the unused bits staying zero.
 */
#include "formgen/bit_page.h"

#include <algorithm>
#include <bit>

namespace pelorin::formgen {

BitPage::BitPage(std::int32_t width, std::int32_t height) {
  // A side below one returns before any storage is set up, which leaves the members at their
  // defaults.
  if (width < 1 || height < 1) return;
  width_ = width;
  height_ = height;
  stride_ = PageStride(width);
  bytes_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0);
}

bool BitPage::Get(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return (Row(y)[x / 8] & (0x80u >> (x % 8))) != 0;
}

void BitPage::Set(std::int32_t x, std::int32_t y, bool black) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t& byte = Row(y)[x / 8];
  const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
  byte = black ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

void BitPage::FillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_ - 1);
  y1 = std::min(y1, height_ - 1);
  for (std::int32_t y = y0; y <= y1; ++y)
    for (std::int32_t x = x0; x <= x1; ++x) Row(y)[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
}

std::int64_t BitPage::CountBlack() const {
  std::int64_t count = 0;
  for (std::uint8_t byte : bytes_) count += std::popcount(byte);
  return count;
}

void BitPage::Unite(const BitPage& other) {
  // Pages of different sizes leave this one unchanged; with equal sizes, byte i covers the same
  // pixels in both.
  if (other.width_ != width_ || other.height_ != height_) return;
  for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] |= other.bytes_[i];
}

void BitPage::Subtract(const BitPage& other) {
  if (other.width_ != width_ || other.height_ != height_) return;
  for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] &= static_cast<std::uint8_t>(~other.bytes_[i]);
}

void BitPage::ClearPadding() {
  const std::int32_t usedBytes = (width_ + 7) / 8;
  const std::int32_t tailBits = width_ % 8;
  for (std::int32_t y = 0; y < height_; ++y) {
    std::uint8_t* row = Row(y);
    // For width 10 the last used byte holds two pixels: 0xFF00 >> 2 is 0x3FC0, whose low byte 0xC0
    // keeps just those two bits.
    if (tailBits != 0) row[usedBytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> tailBits);
    std::fill(row + usedBytes, row + stride_, std::uint8_t{0});
  }
}

}  // namespace pelorin::formgen
