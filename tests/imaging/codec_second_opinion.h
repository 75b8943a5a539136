// Helpers for the codec tests: the shipped test files, and a second opinion on their
// pixels from a Debian converter (netpbm, ImageMagick, OpenJPEG's tools) run while the
// test runs, read back as a netpbm image and compared with a decoded Raster.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "image/raster.h"

namespace pelorin::imaging::testing {

inline std::filesystem::path TestDataDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "formats";
}

inline std::vector<std::uint8_t> ReadTestFile(const std::string& relative) {
  std::ifstream in(TestDataDir() / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of tests/data/formats/MANIFEST-codecs.tsv.
struct ManifestRow {
  std::string folder;
  std::string file;
  std::string validity;  // "valid", "questionable", "INVALID" or "INVALID?"

  std::string Path() const { return folder + "/" + file; }
  bool Valid() const { return validity == "valid"; }
};

inline std::vector<ManifestRow> ManifestRows(const std::string& folder) {
  std::ifstream in(TestDataDir() / "MANIFEST-codecs.tsv");
  std::vector<ManifestRow> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ManifestRow row;
    std::getline(fields, row.folder, '\t');
    std::getline(fields, row.file, '\t');
    std::getline(fields, row.validity, '\t');
    if (row.folder == folder) rows.push_back(row);
  }
  return rows;
}

// A test name made of the file name's letters and digits.
inline std::string TestNameOf(const ManifestRow& row) {
  std::string name;
  for (char c : row.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// A netpbm image of any kind (P1 to P7): depth 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGB, alpha).
struct NetpbmImage {
  int width = 0;
  int height = 0;
  int depth = 0;
  std::int64_t maxval = 0;
  std::vector<std::uint32_t> samples;

  // Sample c of pixel (x, y), scaled to 0..255 with rounding.
  int At(int x, int y, int c) const {
    const std::int64_t value = samples[(static_cast<std::size_t>(y) * width + x) * depth + c];
    return static_cast<int>((value * 255 + maxval / 2) / maxval);
  }
  bool HasAlpha() const { return depth == 2 || depth == 4; }
  RgbQuad Colour(int x, int y) const {
    if (depth <= 2) {
      const auto grey = static_cast<std::uint8_t>(At(x, y, 0));
      return {grey, grey, grey, 0};
    }
    return {static_cast<std::uint8_t>(At(x, y, 2)), static_cast<std::uint8_t>(At(x, y, 1)),
            static_cast<std::uint8_t>(At(x, y, 0)), 0};
  }
  int Alpha(int x, int y) const { return HasAlpha() ? At(x, y, depth - 1) : 255; }
};

namespace detail {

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

inline std::optional<NetpbmImage> ParseNetpbm(const std::string& data) {
  NetpbmImage image;
  std::size_t pos = 0;
  std::string token;
  if (!detail::NextToken(data, pos, token) || token.size() != 2 || token[0] != 'P') return std::nullopt;
  const char kind = token[1];
  if (kind == '7') {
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
    image.maxval = 1;
    if (kind != '1' && kind != '4') {
      detail::NextToken(data, pos, token);
      image.maxval = std::stoll(token);
    }
    image.depth = (kind == '3' || kind == '6') ? 3 : 1;
  }
  ++pos;  // the single white-space character before raster data
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height * image.depth;
  image.samples.resize(count);
  if (kind == '1' || kind == '2' || kind == '3') {
    --pos;
    for (std::size_t i = 0; i < count; ++i) {
      if (kind == '1') {
        while (pos < data.size() && data[pos] != '0' && data[pos] != '1') ++pos;
        if (pos >= data.size()) return std::nullopt;
        token = data.substr(pos++, 1);
      } else if (!detail::NextToken(data, pos, token)) {
        return std::nullopt;
      }
      image.samples[i] = static_cast<std::uint32_t>(std::stoul(token));
    }
  } else if (kind == '4') {
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) + 7) / 8;
    if (data.size() < pos + rowBytes * image.height) return std::nullopt;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const auto byte = static_cast<std::uint8_t>(data[pos + y * rowBytes + x / 8]);
        image.samples[static_cast<std::size_t>(y) * image.width + x] = (byte >> (7 - x % 8)) & 1;
      }
    }
  } else {
    const std::size_t width = image.maxval > 65535 ? 4 : image.maxval > 255 ? 2 : 1;
    if (data.size() < pos + count * width) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t value = 0;
      for (std::size_t b = 0; b < width; ++b) value = value << 8 | static_cast<std::uint8_t>(data[pos + i * width + b]);
      image.samples[i] = value;
    }
  }
  if (kind == '1' || kind == '4') {
    for (auto& sample : image.samples) sample = sample ? 0 : 1;  // in a bitmap 1 is black
  }
  return image;
}

// A scratch file under the test's temporary directory, named apart from those of
// other test processes.
inline std::string ScratchFile(const std::string& name) {
  return ::testing::TempDir() + "pelorin_" + std::to_string(getpid()) + "_" + name;
}

// The same, quoted for the shell.
inline std::string ScratchPath(const std::string& name) { return "'" + ScratchFile(name) + "'"; }

inline void WriteScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(ScratchFile(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a shell command writes to standard output, as text.
inline std::string OutputOf(const std::string& command) {
  FILE* pipe = popen(("( " + command + " ) 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
  pclose(pipe);
  return text;
}

// Runs a shell command and parses what it writes to standard output. The exit status
// is not looked at: some converters report warnings through it after a full image.
inline std::optional<NetpbmImage> ConvertWith(const std::string& command) {
  const std::string data = OutputOf(command);
  if (data.empty()) return std::nullopt;
  return ParseNetpbm(data);
}

// The path of a shipped test file, quoted for the shell.
inline std::string QuotedPath(const std::string& relative) { return "'" + (TestDataDir() / relative).string() + "'"; }

inline int IndexAt(const Raster& image, int x, int y) {
  const std::uint8_t* row = image.row(y);
  switch (image.bpp) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
    case 8:
      return row[x];
    default:
      return -1;
  }
}

inline RgbQuad ColourAt(const Raster& image, int x, int y) {
  if (image.bpp <= 8) return image.palette[IndexAt(image, x, y)];
  const std::uint8_t* p = image.row(y) + 3 * x;
  return {p[0], p[1], p[2], 0};
}

// The opacity a viewer gives the pixel: the alpha channel, else 0 for the
// transparent index or colour, else 255.
inline int EffectiveAlpha(const Raster& image, int x, int y) {
  if (!image.alpha.empty()) return image.alpha[static_cast<std::size_t>(y) * image.width + x];
  if (image.bpp <= 8 && IndexAt(image, x, y) == image.transparentIndex) return 0;
  if (image.bpp == 24 && image.transparentColor && ColourAt(image, x, y) == *image.transparentColor) return 0;
  return 255;
}

// Checks the invariants of the pixel model that every decoded image keeps.
inline ::testing::AssertionResult WellFormed(const Raster& image) {
  const bool depthOk = image.bpp == 1 || image.bpp == 4 || image.bpp == 8 || image.bpp == 24;
  if (image.empty() || !depthOk) return ::testing::AssertionFailure() << "empty or bad depth " << image.bpp;
  if (image.pixels.size() != static_cast<std::size_t>(image.stride() * image.height)) {
    return ::testing::AssertionFailure() << "pixel buffer size " << image.pixels.size();
  }
  if (image.palette.size() != (image.bpp <= 8 ? std::size_t{1} << image.bpp : 0)) {
    return ::testing::AssertionFailure() << "palette size " << image.palette.size();
  }
  if (!image.alpha.empty() && image.alpha.size() != static_cast<std::size_t>(image.width) * image.height) {
    return ::testing::AssertionFailure() << "alpha size " << image.alpha.size();
  }
  if (image.transparentIndex >= static_cast<int>(image.palette.size())) {
    return ::testing::AssertionFailure() << "transparent index " << image.transparentIndex;
  }
  if (!(image.xdpi > 0) || !(image.ydpi > 0)) return ::testing::AssertionFailure() << "resolution";
  const std::int64_t bits = std::int64_t{image.width} * image.bpp;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.row(y);
    for (std::int64_t bit = bits; bit < image.stride() * 8; ++bit) {
      if (row[bit / 8] & (0x80 >> (bit % 8))) return ::testing::AssertionFailure() << "padding bit set in row " << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// Compares every pixel's colour (and alpha, when `compareAlpha`) with the second
// opinion, allowing `tolerance` per channel. Reports the first few differences.
inline ::testing::AssertionResult SamePixels(const Raster& image, const NetpbmImage& expected, int tolerance,
                                             bool compareAlpha) {
  if (image.width != expected.width || image.height != expected.height) {
    return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height << ", expected "
                                         << expected.width << "x" << expected.height;
  }
  int mismatches = 0;
  std::ostringstream report;
  auto differs = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const RgbQuad got = ColourAt(image, x, y);
      const RgbQuad want = expected.Colour(x, y);
      const int gotAlpha = EffectiveAlpha(image, x, y);
      const int wantAlpha = expected.Alpha(x, y);
      const bool alphaDiffers = compareAlpha && differs(gotAlpha, wantAlpha);
      // The colour of a fully transparent pixel is not seen.
      const bool colourDiffers =
          !(compareAlpha && wantAlpha == 0) &&
          (differs(got.red, want.red) || differs(got.green, want.green) || differs(got.blue, want.blue));
      if (alphaDiffers || colourDiffers) {
        if (++mismatches <= 5) {
          report << " (" << x << "," << y << "): got rgba " << int{got.red} << "," << int{got.green} << ","
                 << int{got.blue} << "," << gotAlpha << " want " << int{want.red} << "," << int{want.green} << ","
                 << int{want.blue} << "," << wantAlpha << ";";
        }
      }
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ:" << report.str();
}

}  // namespace pelorin::imaging::testing
