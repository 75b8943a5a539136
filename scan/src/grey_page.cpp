#include "grey_page.h"

#include <array>

#include <opencv2/imgproc.hpp>

#include "image/raster_access.h"

namespace pelorin::scan {
namespace {

std::uint8_t Luma(const imaging::RgbQuad& colour) {
  return cv::saturate_cast<std::uint8_t>(0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue);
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
  for (std::int32_t y = 0; y < page.height; ++y) {
    std::uint8_t* out = grey.ptr<std::uint8_t>(y);
    if (page.bpp == 8) {
      const std::uint8_t* in = page.row(y);
      for (std::int32_t x = 0; x < page.width; ++x) out[x] = lut[in[x]];
    } else {
      for (std::int32_t x = 0; x < page.width; ++x) out[x] = lut[imaging::PixelIndex(page, x, y)];
    }
  }
  return grey;
}

cv::Mat InkOf(const imaging::Raster& page) {
  cv::Mat ink(page.height, page.width, CV_8UC1);
  const std::uint8_t flip = imaging::InkBitValue(page) == 1 ? 0x00 : 0xFF;
  for (std::int32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* in = page.row(y);
    std::uint8_t* out = ink.ptr<std::uint8_t>(y);
    for (std::int32_t x = 0; x < page.width; ++x)
      out[x] = ((in[x >> 3] ^ flip) & (0x80 >> (x & 7))) != 0 ? 255 : 0;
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
  for (std::int32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* in = ink.ptr<std::uint8_t>(y);
    std::uint8_t* out = page.row(y);
    for (std::int32_t x = 0; x < page.width; ++x)
      if (in[x] != 0) out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] | (0x80 >> (x & 7)));
  }
  return page;
}

}  // namespace pelorin::scan
