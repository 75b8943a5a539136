/*
 * Removes combs from a 1-bit page by way of an 8-bit OpenCV image. Run unpacks the page into
 * input_, RunOnMat applies the recipe with the structuring elements built once by the constructor,
 * and FromMat packs the result. Two lookup tables let both conversions handle eight pixels at a
 * time. The working images are members that each call overwrites, even though the methods are
 * const, so threads running at once need a peer each.
 */
#include "peers/opencv_peer.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cstring>

namespace pelorin::bench {
namespace {

// Eight bytes of 0 or 255 for each byte of eight pixels, most significant bit first.
const std::array<std::uint64_t, 256> kUnpacked = [] {
  std::array<std::uint64_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    std::uint8_t bytes[8];
    for (int bit = 0; bit < 8; ++bit) bytes[bit] = (value & (0x80 >> bit)) != 0 ? 255 : 0;
    // Copying in memory order keeps the first pixel at the lowest address: 0xA0 is stored as 255,
    // 0, 255, 0 and four more zeros.
    std::memcpy(&table[static_cast<std::size_t>(value)], bytes, 8);
  }
  return table;
}();

// Each byte with its bits in reverse order, so 0x01 maps to 0x80 and 0x03 to 0xC0.
const std::array<std::uint8_t, 256> kMirrored = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int mirrored = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (value & (1 << bit)) mirrored |= 0x80 >> bit;
    table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(mirrored);
  }
  return table;
}();

// Eight pixels of 8 bits into one byte, the first pixel in the most significant
// bit: the multiplication gathers bit 7 of byte i into bit 56 + i without carries.
std::uint8_t PackEight(const std::uint8_t* pixels) {
  std::uint64_t word;
  std::memcpy(&word, pixels, 8);
  // Only bit 7 of a pixel counts, so 128 and above is ink. With just the first pixel set, a
  // little-endian word masks to 0x80, the product has bit 56 set, the shift leaves 0x01, and the
  // mirror table turns that into 0x80.
  const std::uint64_t gathered = ((word & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56;
  return kMirrored[gathered & 0xFF];
}

}  // namespace

OpenCvPeer::OpenCvPeer(MorphologySizes sizes)
    : horizontal_(cv::getStructuringElement(cv::MORPH_RECT, cv::Size(sizes.lineLength, 1))),
      vertical_(cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, sizes.toothLength))),
      upwards_(cv::Mat::ones(sizes.bandRows + 1, 1, CV_8U)) {}

const cv::Mat& OpenCvPeer::RunOnMat(const cv::Mat& page) const {
  cv::morphologyEx(page, lines_, cv::MORPH_OPEN, horizontal_);
  cv::morphologyEx(page, strokes_, cv::MORPH_OPEN, vertical_);
  // dst(y) is the largest of src(y .. y + bandRows): each line pixel spreads upwards.
  cv::dilate(lines_, band_, upwards_, cv::Point(0, 0));
  cv::bitwise_and(strokes_, band_, strokes_);
  cv::bitwise_or(lines_, strokes_, lines_);
  // Both masks come from openings of the page, so on 0 and 255 this subtraction acts as page AND
  // NOT mask.
  cv::subtract(page, lines_, result_);
  return result_;
}

void OpenCvPeer::ToMat(const formgen::BitPage& page, cv::Mat& image) {
  image.create(page.height(), page.width(), CV_8U);
  const std::int32_t wholeBytes = page.width() / 8;
  const std::int32_t tail = page.width() % 8;
  for (std::int32_t y = 0; y < page.height(); ++y) {
    const std::uint8_t* bits = page.Row(y);
    std::uint8_t* pixels = image.ptr<std::uint8_t>(y);
    for (std::int32_t k = 0; k < wholeBytes; ++k) std::memcpy(pixels + 8 * k, &kUnpacked[bits[k]], 8);
    // Copies only the pixels that exist: a width of 2479 has 309 whole bytes and a tail of 7, and
    // eight bytes would run past the row.
    if (tail != 0) std::memcpy(pixels + 8 * wholeBytes, &kUnpacked[bits[wholeBytes]], static_cast<std::size_t>(tail));
  }
}

formgen::BitPage OpenCvPeer::FromMat(const cv::Mat& image) {
  formgen::BitPage page(image.cols, image.rows);
  const std::int32_t wholeBytes = image.cols / 8;
  const std::int32_t tail = image.cols % 8;
  for (std::int32_t y = 0; y < image.rows; ++y) {
    const std::uint8_t* pixels = image.ptr<std::uint8_t>(y);
    std::uint8_t* bits = page.Row(y);
    for (std::int32_t k = 0; k < wholeBytes; ++k) bits[k] = PackEight(pixels + 8 * k);
    if (tail != 0) {
      // Zeros stand in for the missing pixels, so the padding bits come out as paper.
      std::uint8_t last[8] = {};
      std::memcpy(last, pixels + 8 * wholeBytes, static_cast<std::size_t>(tail));
      bits[wholeBytes] = PackEight(last);
    }
  }
  return page;
}

formgen::BitPage OpenCvPeer::Run(const formgen::BitPage& page) const {
  ToMat(page, input_);
  return FromMat(RunOnMat(input_));
}

}  // namespace pelorin::bench
