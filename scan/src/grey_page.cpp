#include "grey_page.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "image/raster_access.h"

namespace pelorin::scan {
namespace {

std::uint8_t Luma(const imaging::RgbQuad& colour) {
  return cv::saturate_cast<std::uint8_t>(0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue);
}

// Eight pixels to one byte of bits, the first pixel in the high bit, a pixel set when
// its byte's high bit is: each byte becomes 0 or 255 and keeps the one bit that is its
// place, and a multiplication gathers the eight bits, none carrying into another, in
// the top byte.
std::uint8_t PackEight(const std::uint8_t* pixels) {
  std::uint64_t bytes = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bytes, pixels, 8);
  } else {
    for (int i = 7; i >= 0; --i) bytes = bytes << 8 | pixels[i];
  }
  const std::uint64_t full = (bytes >> 7 & 0x0101010101010101ull) * 0xFF;
  return static_cast<std::uint8_t>((full & 0x0102040810204080ull) * 0x0101010101010101ull >> 56);
}

}  // namespace

cv::Mat GreyOf(const imaging::Raster& page) {
  cv::Mat grey(page.height, page.width, CV_8UC1);
  if (page.bpp == 24) {
    const cv::Mat colour(page.height, page.width, CV_8UC3, const_cast<std::uint8_t*>(page.pixels.data()),
                         static_cast<std::size_t>(page.stride()));
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    return grey;
  }
  std::array<std::uint8_t, 256> lut{};
  for (std::size_t i = 0; i < page.palette.size() && i < lut.size(); ++i) lut[i] = Luma(page.palette[i]);
  if (page.bpp == 8) {
    const cv::Mat indices(page.height, page.width, CV_8UC1, const_cast<std::uint8_t*>(page.pixels.data()),
                          static_cast<std::size_t>(page.stride()));
    cv::LUT(indices, cv::Mat(1, static_cast<int>(lut.size()), CV_8UC1, lut.data()), grey);
    return grey;
  }
  for (std::int32_t y = 0; y < page.height; ++y) {
    std::uint8_t* out = grey.ptr<std::uint8_t>(y);
    for (std::int32_t x = 0; x < page.width; ++x) out[x] = lut[imaging::PixelIndex(page, x, y)];
  }
  return grey;
}

cv::Mat InkOf(const imaging::Raster& page) { return InkOf(page, cv::Rect(0, 0, page.width, page.height)); }

cv::Mat InkOf(const imaging::Raster& page, const cv::Rect& area) {
  // Each byte of bits unpacked to its eight pixels by one table look-up, a row's bytes
  // from the one holding the area's first pixel into a scratch row.
  const std::uint8_t flip = imaging::InkBitValue(page) == 1 ? 0x00 : 0xFF;
  static const std::array<std::array<std::uint8_t, 8>, 256> kUnpacked = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
      for (std::size_t bit = 0; bit < 8; ++bit) table[byte][bit] = (byte & (0x80u >> bit)) != 0 ? 255 : 0;
    return table;
  }();
  cv::Mat ink(area.height, area.width, CV_8UC1);
  const std::int32_t first = area.x / 8;
  const std::int32_t bytes = (area.x + area.width + 7) / 8 - first;
  const std::int32_t skip = area.x - 8 * first;
  std::vector<std::uint8_t> unpacked(8 * static_cast<std::size_t>(bytes));
  for (std::int32_t y = 0; y < area.height; ++y) {
    const std::uint8_t* in = page.row(area.y + y) + first;
    for (std::int32_t i = 0; i < bytes; ++i) std::memcpy(unpacked.data() + 8 * i, kUnpacked[in[i] ^ flip].data(), 8);
    std::memcpy(ink.ptr<std::uint8_t>(y), unpacked.data() + skip, static_cast<std::size_t>(area.width));
  }
  return ink;
}

imaging::Raster PackInk(const cv::Mat& ink) {
  imaging::Raster page;
  page.width = ink.cols;
  page.height = ink.rows;
  page.bpp = 1;
  page.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  page.pixels.assign(static_cast<std::size_t>(page.stride() * page.height), 0);
  const std::int32_t whole = page.width / 8;
  for (std::int32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* in = ink.ptr<std::uint8_t>(y);
    std::uint8_t* out = page.row(y);
    for (std::int32_t i = 0; i < whole; ++i) out[i] = PackEight(in + 8 * i);
    for (std::int32_t x = 8 * whole; x < page.width; ++x)
      if (in[x] >= 128) out[whole] = static_cast<std::uint8_t>(out[whole] | (0x80 >> (x & 7)));
  }
  return page;
}

namespace {

template <typename Operation>
imaging::Raster Combined(const imaging::Raster& ink, const imaging::Raster& other, Operation operation) {
  imaging::Raster combined;
  combined.width = ink.width;
  combined.height = ink.height;
  combined.bpp = 1;
  combined.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  combined.pixels.assign(static_cast<std::size_t>(combined.stride() * combined.height), 0);
  if (combined.width == 0) return combined;
  const std::uint8_t inkFlip = imaging::InkBitValue(ink) == 1 ? 0x00 : 0xFF;
  const std::uint8_t otherFlip = imaging::InkBitValue(other) == 1 ? 0x00 : 0xFF;
  const std::int32_t rowBytes = (combined.width + 7) / 8;
  // Bits past the last pixel of a row stay clear.
  const auto lastMask = static_cast<std::uint8_t>(0xFF00 >> (combined.width - 8 * (rowBytes - 1)));
  for (std::int32_t y = 0; y < combined.height; ++y) {
    const std::uint8_t* a = ink.row(y);
    const std::uint8_t* b = other.row(y);
    std::uint8_t* out = combined.row(y);
    for (std::int32_t i = 0; i < rowBytes; ++i)
      out[i] = static_cast<std::uint8_t>(operation(a[i] ^ inkFlip, b[i] ^ otherFlip));
    out[rowBytes - 1] &= lastMask;
  }
  return combined;
}

}  // namespace

imaging::Raster InkAlsoIn(const imaging::Raster& ink, const imaging::Raster& other) {
  return Combined(ink, other, [](unsigned a, unsigned b) { return a & b; });
}

imaging::Raster InkNotIn(const imaging::Raster& ink, const imaging::Raster& other) {
  return Combined(ink, other, [](unsigned a, unsigned b) { return a & ~b; });
}

std::int64_t InkCount(const imaging::Raster& ink) {
  // Eight bytes a count: the x86-64 baseline has no population-count instruction, so
  // each std::popcount is a library call.
  std::int64_t count = 0;
  for (std::int32_t y = 0; y < ink.height; ++y) {
    const std::uint8_t* row = ink.row(y);
    std::int32_t i = 0;
    for (; i + 8 <= ink.width / 8; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, row + i, sizeof word);
      count += std::popcount(word);
    }
    for (; i < ink.width / 8; ++i) count += std::popcount(row[i]);
    if (ink.width % 8 != 0)
      count += std::popcount(static_cast<std::uint8_t>(row[ink.width / 8] & (0xFF00 >> (ink.width % 8))));
  }
  return count;
}

}  // namespace pelorin::scan
