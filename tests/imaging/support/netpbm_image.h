// The one netpbm reader of the imaging tests: what the second-opinion converters write
// (P1 to P7) and the reference renderings that convert_reference.sh converts at build
// time, read into one image of samples.
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/raster.h"
#include "support/test_files.h"

namespace pelorin::imaging::test {

// A netpbm image of any kind: depth 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGB, alpha).
struct NetpbmImage {
  int width = 0;
  int height = 0;
  int depth = 0;
  // The value that stands for full intensity. Its 64 bits also keep the product in At from
  // overflowing for 32-bit samples.
  std::int64_t maxval = 0;
  // Row by row from the top, with the depth samples of a pixel side by side, unscaled from 0 to
  // maxval.
  std::vector<std::uint32_t> samples;

  // Sample c of pixel (x, y), scaled to 0..255 with rounding.
  int At(int x, int y, int c) const {
    const std::int64_t value = samples[(static_cast<std::size_t>(y) * width + x) * depth + c];
    // Adding half of maxval before dividing rounds to nearest: 500 of 1000 gives (127500 + 500) /
    // 1000 = 128.
    return static_cast<int>((value * 255 + maxval / 2) / maxval);
  }
  bool HasAlpha() const { return depth == 2 || depth == 4; }
  // Grey images repeat sample 0 in all three channels, and an alpha sample is left to Alpha.
  RgbQuad Colour(int x, int y) const {
    if (depth <= 2) {
      const auto grey = static_cast<std::uint8_t>(At(x, y, 0));
      return {grey, grey, grey, 0};
    }
    // Samples are stored red first while RgbQuad starts with blue, hence 2, 1, 0.
    return {static_cast<std::uint8_t>(At(x, y, 2)), static_cast<std::uint8_t>(At(x, y, 1)),
            static_cast<std::uint8_t>(At(x, y, 0)), 0};
  }
  // Alpha is the last sample of a pixel; an image without it counts as opaque.
  int Alpha(int x, int y) const { return HasAlpha() ? At(x, y, depth - 1) : 255; }
};

namespace detail {

// Skips white space and comments, then reads up to the next white space. On return pos stands on
// that white space, not after it, which ParseNetpbm relies on to find the raster. False means the
// data ran out.
inline bool NextToken(const std::string& data, std::size_t& pos, std::string& token) {
  while (pos < data.size()) {
    if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
      ++pos;
    } else {
      break;
    }
  }
  const std::size_t start = pos;
  while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
  token = data.substr(start, pos - start);
  return !token.empty();
}

}  // namespace detail

// Reads the header, then the samples according to the kind digit. Gives nullopt for a bad
// signature, a size, depth or maximum that is not positive, or too few samples.
inline std::optional<NetpbmImage> ParseNetpbm(const std::string& data) {
  NetpbmImage image;
  std::size_t pos = 0;
  std::string token;
  if (!detail::NextToken(data, pos, token) || token.size() != 2 || token[0] != 'P') return std::nullopt;
  const char kind = token[1];
  if (kind == '7') {
    // The P7 header is pairs of name and value in free order; names not listed here are read over
    // along with their value.
    while (detail::NextToken(data, pos, token) && token != "ENDHDR") {
      std::string value;
      detail::NextToken(data, pos, value);
      if (token == "WIDTH") image.width = std::stoi(value);
      if (token == "HEIGHT") image.height = std::stoi(value);
      if (token == "DEPTH") image.depth = std::stoi(value);
      if (token == "MAXVAL") image.maxval = std::stoll(value);
    }
  } else {
    detail::NextToken(data, pos, token);
    image.width = std::stoi(token);
    detail::NextToken(data, pos, token);
    image.height = std::stoi(token);
    // Bitmaps carry no maximum in their header, so 1 stays in force for them.
    image.maxval = 1;
    if (kind != '1' && kind != '4') {
      detail::NextToken(data, pos, token);
      image.maxval = std::stoll(token);
    }
    image.depth = (kind == '3' || kind == '6') ? 3 : 1;
  }
  // Also catches P7 fields that never appeared, as they are still 0. At divides by maxval, so it
  // must not be 0.
  if (image.width <= 0 || image.height <= 0 || image.depth <= 0 || image.maxval <= 0) return std::nullopt;
  ++pos;  // the single white-space character before raster data
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height * image.depth;
  image.samples.resize(count);
  if (kind == '1' || kind == '2' || kind == '3') {
    // Plain samples are found by skipping separators, so the step over one character is taken
    // back.
    --pos;
    for (std::size_t i = 0; i < count; ++i) {
      if (kind == '1') {
        while (pos < data.size() && data[pos] != '0' && data[pos] != '1') ++pos;
        if (pos >= data.size()) return std::nullopt;
        // Takes one digit at a time because plain bitmaps may run them together: 101 is three
        // pixels.
        token = data.substr(pos++, 1);
      } else if (!detail::NextToken(data, pos, token)) {
        return std::nullopt;
      }
      image.samples[i] = static_cast<std::uint32_t>(std::stoul(token));
    }
  } else if (kind == '4') {
    // Rows are padded to whole bytes, so 10 pixels take 2.
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) + 7) / 8;
    if (data.size() < pos + rowBytes * image.height) return std::nullopt;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const auto byte = static_cast<std::uint8_t>(data[pos + y * rowBytes + x / 8]);
        // The leftmost pixel is the highest bit: x = 9 reads bit 6 of the row's second byte.
        image.samples[static_cast<std::size_t>(y) * image.width + x] = (byte >> (7 - x % 8)) & 1;
      }
    }
  } else {
    // The maximum sets the bytes per sample: 255 takes one, 256 takes two and 65536 takes four.
    const std::size_t width = image.maxval > 65535 ? 4 : image.maxval > 255 ? 2 : 1;
    if (data.size() < pos + count * width) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t value = 0;
      // The most significant byte comes first, so 0x01 0x02 gives 258.
      for (std::size_t b = 0; b < width; ++b) value = value << 8 | static_cast<std::uint8_t>(data[pos + i * width + b]);
      image.samples[i] = value;
    }
  }
  if (kind == '1' || kind == '4') {
    for (auto& sample : image.samples) sample = sample ? 0 : 1;  // in a bitmap 1 is black
  }
  return image;
}

inline std::optional<NetpbmImage> ReadNetpbm(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return ParseNetpbm(std::string(bytes.begin(), bytes.end()));
}

}  // namespace pelorin::imaging::test
