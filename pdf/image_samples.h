// An image stream's decoded samples (what its generalized filters leave) as a raster.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/raster.h"

namespace pelorin::pdf {

struct SampleLayout {
  int width = 0;
  int height = 0;
  int components = 1;          // 1 grey (or palette indices), 3 RGB, 4 CMYK
  int bitsPerComponent = 8;    // 1, 2, 4, 8 or 16
  bool inverted = false;       // a Decode array of [1 0] pairs
  std::vector<imaging::RgbQuad> palette;  // an Indexed colour space's colours, or none

  std::int64_t rowBytes() const { return (std::int64_t{width} * components * bitsPerComponent + 7) / 8; }
  std::int64_t totalBytes() const { return rowBytes() * height; }
};

// The raster of `samples` laid out as `layout` says: 1-bit grey and palette images of
// two colours stay 1 bit, other grey and palette images become 8 bits, RGB and CMYK 24.
// Fewer bytes than the layout needs fail as truncated or corrupt.
imaging::DecodeResult RasterFromSamples(std::span<const std::uint8_t> samples, const SampleLayout& layout);

}  // namespace pelorin::pdf
