// Shared helpers of the imaging tests: paths of the copied test files, raw file bytes,
// a reader for the netpbm conversions of the reference renderings (the second opinion
// on decoded pixels), patterned rasters of every depth and a scratch folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "image/codecs/png_codec.h"
#include "image/raster.h"
#include "image/raster_access.h"

namespace pelorin::imaging::test {

// tests/data/<relative>
inline std::string DataPath(std::string_view relative) { return std::string(PELORIN_TEST_DATA_DIR) + "/" + std::string(relative); }

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A binary PGM (P5) or PPM (P6) with maximum value 255, as convert_reference.sh writes.
struct NetpbmImage {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::uint8_t> samples;
  const std::uint8_t* at(int x, int y) const { return samples.data() + (static_cast<std::size_t>(y) * width + x) * channels; }
};

inline std::optional<NetpbmImage> ReadNetpbm(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  NetpbmImage image;
  if (!(file >> magic >> image.width >> image.height >> maxValue) || maxValue != 255) return std::nullopt;
  if (magic != "P5" && magic != "P6") return std::nullopt;
  file.get();
  image.channels = magic == "P6" ? 3 : 1;
  image.samples.resize(static_cast<std::size_t>(image.width) * image.height * image.channels);
  if (!file.read(reinterpret_cast<char*>(image.samples.data()), static_cast<std::streamsize>(image.samples.size())))
    return std::nullopt;
  return image;
}

// The colour rendering and alpha of a reference PNG as netpbm converted them, found by
// the name of the input (bmp/pal8.bmp -> bmp/reference/pal8.png, or the whole name plus
// .png). None when the input has no reference.
struct Reference {
  NetpbmImage colour;
  NetpbmImage alpha;
};

inline std::optional<Reference> ReferenceFor(const std::string& format, const std::string& file) {
  const std::string stem = std::filesystem::path(file).stem().string();
  for (const std::string& name : {stem, file}) {
    if (!std::filesystem::exists(DataPath("formats/" + format + "/reference/" + name + ".png"))) continue;
    const std::string base = std::string(PELORIN_REFERENCE_DIR) + "/" + format + "/" + name;
    auto colour = ReadNetpbm(base + ".ppm");
    auto alpha = ReadNetpbm(base + ".alpha.pgm");
    if (!colour || !alpha) return std::nullopt;
    return Reference{std::move(*colour), std::move(*alpha)};
  }
  return std::nullopt;
}

// How far a decoded sample may lie from the reference's.
struct Tolerance {
  int colour = 0;
  int alpha = 0;
};

// Text describing how `image` differs from `reference` (size, colour where the reference
// is not fully transparent, alpha) beyond `tolerance`; empty when they agree.
inline std::string CompareWithReference(const Raster& image, const Reference& reference, Tolerance tolerance = {}) {
  if (image.width != reference.colour.width || image.height != reference.colour.height)
    return "size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " against " +
           std::to_string(reference.colour.width) + "x" + std::to_string(reference.colour.height);
  long mismatches = 0;
  std::ostringstream first;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const RgbQuad c = PixelColour(image, x, y);
      const std::uint8_t a = image.alpha.empty() ? 255 : image.alpha[static_cast<std::size_t>(y) * image.width + x];
      const std::uint8_t* rgb = reference.colour.at(x, y);
      const std::uint8_t refAlpha = reference.alpha.at(x, y)[0];
      const bool colourDiffers = refAlpha != 0 && (std::abs(c.red - rgb[0]) > tolerance.colour ||
                                                   std::abs(c.green - rgb[1]) > tolerance.colour ||
                                                   std::abs(c.blue - rgb[2]) > tolerance.colour);
      if (!colourDiffers && std::abs(a - refAlpha) <= tolerance.alpha) continue;
      if (mismatches++ == 0)
        first << "first at (" << x << "," << y << "): rgba " << int(c.red) << "," << int(c.green) << "," << int(c.blue)
              << "," << int(a) << " against " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]) << ","
              << int(refAlpha);
    }
  }
  if (mismatches == 0) return {};
  return std::to_string(mismatches) + " pixels differ, " + first.str();
}

// True once the PNG decoder is built in (it belongs to another part of the layer).
inline bool PngDecoderAvailable() {
  return DecodePng(ReadBytes(DataPath("formats/bmp/reference/pal1.png"))).ok();
}

// A raster of the given size and depth whose pixels and palette all differ enough for a
// misplaced bit, row or entry to show: indexed pixels cycle through every palette index,
// 24-bit pixels vary in each channel. Resolution 300 x 150 dpi.
inline Raster PatternRaster(std::int32_t width, std::int32_t height, int bpp) {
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

// True when both rasters show the same colour at every pixel.
inline bool SameColours(const Raster& a, const Raster& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::int32_t y = 0; y < a.height; ++y)
    for (std::int32_t x = 0; x < a.width; ++x)
      if (!(PixelColour(a, x, y) == PixelColour(b, x, y))) return false;
  return true;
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

// A fresh, empty folder for one test, removed when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("pelorin-imaging-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace pelorin::imaging::test
