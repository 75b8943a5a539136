// Rasters and file bytes that the imaging tests build: a patterned raster of every depth
// for round trips, and a byte builder for hand-made fixtures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "image/raster.h"
#include "image/raster_access.h"

namespace pelorin::imaging::test {

inline constexpr RgbQuad kBlack{0, 0, 0, 0};
inline constexpr RgbQuad kWhite{255, 255, 255, 0};

// A raster of the given size and depth whose pixels and palette all differ enough for a
// misplaced bit, row or entry to show: indexed pixels cycle through every palette index,
// 24-bit pixels vary in each channel. Resolution 300 x 150 dpi. An indexed raster takes
// `palette` when one of 2^bpp entries is given.
inline Raster PatternRaster(std::int32_t width, std::int32_t height, int bpp, std::vector<RgbQuad> palette = {}) {
  Raster image;
  image.width = width;
  image.height = height;
  image.bpp = bpp;
  image.pixels.assign(static_cast<std::size_t>(image.stride() * height), 0);
  image.xdpi = 300;
  image.ydpi = 150;
  if (bpp <= 8) {
    const int entries = 1 << bpp;
    for (int i = 0; i < entries; ++i)
      image.palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 101 % 256), 0});
    if (palette.size() == image.palette.size()) image.palette = std::move(palette);
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) SetPixelIndex(image, x, y, static_cast<std::uint8_t>((x * 7 + y * 3) % entries));
  } else {
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        SetPixelColour(image, x, y, static_cast<std::uint8_t>(x * 13 + y), static_cast<std::uint8_t>(y * 29),
                       static_cast<std::uint8_t>(x ^ y));
  }
  return image;
}

// Builds file bytes for hand-made fixtures.
class Bytes {
 public:
  Bytes& u8(unsigned v) {
    data_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Bytes& u16le(unsigned v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
  Bytes& u32le(std::uint32_t v) { return u16le(v & 0xFFFF).u16le(v >> 16); }
  Bytes& u32be(std::uint32_t v) { return u8(v >> 24).u8(v >> 16 & 0xFF).u8(v >> 8 & 0xFF).u8(v & 0xFF); }
  Bytes& text(std::string_view s) {
    data_.insert(data_.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& bytes(std::initializer_list<unsigned> values) {
    for (unsigned v : values) u8(v);
    return *this;
  }
  Bytes& append(const std::vector<std::uint8_t>& more) {
    data_.insert(data_.end(), more.begin(), more.end());
    return *this;
  }
  Bytes& zeros(std::size_t count) {
    data_.resize(data_.size() + count, 0);
    return *this;
  }
  std::size_t size() const { return data_.size(); }
  const std::vector<std::uint8_t>& get() const { return data_; }
  operator std::span<const std::uint8_t>() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// The CRC-32 that closes a PNG chunk, over its type and data.
inline std::uint32_t PngCrc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace pelorin::imaging::test
