// A second opinion on decoded pixels from a decoder other than ours: a Debian converter
// (netpbm, ImageMagick, OpenJPEG's tools) run while the test runs, and the reference
// renderings that netpbm converted at build time. Both are read as netpbm images.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "support/netpbm_image.h"
#include "support/test_files.h"

namespace pelorin::imaging::test {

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

// The reference rendering of an input as netpbm converted it, colour and alpha in one
// RGBA image, found by the name of the input (bmp/pal8.bmp -> bmp/reference/pal8.png,
// or the whole name plus .png). None when the input has no reference; an empty image,
// which matches nothing, when its conversion cannot be read.
inline std::optional<NetpbmImage> ReferenceFor(const std::string& format, const std::string& file) {
  const std::string stem = std::filesystem::path(file).stem().string();
  for (const std::string& name : {stem, file}) {
    if (!std::filesystem::exists(DataPath("formats/" + format + "/reference/" + name + ".png"))) continue;
    const std::string base = (std::filesystem::path(PELORIN_REFERENCE_DIR) / format / name).string();
    const auto colour = ReadNetpbm(base + ".ppm");
    const auto alpha = ReadNetpbm(base + ".alpha.pgm");
    if (!colour || !alpha || colour->depth != 3 || alpha->width != colour->width || alpha->height != colour->height)
      return NetpbmImage{};
    NetpbmImage rgba{colour->width, colour->height, 4, 255, {}};
    rgba.samples.reserve(static_cast<std::size_t>(rgba.width) * rgba.height * 4);
    for (int y = 0; y < rgba.height; ++y) {
      for (int x = 0; x < rgba.width; ++x) {
        for (int c = 0; c < 3; ++c) rgba.samples.push_back(static_cast<std::uint32_t>(colour->At(x, y, c)));
        rgba.samples.push_back(static_cast<std::uint32_t>(alpha->At(x, y, 0)));
      }
    }
    return rgba;
  }
  return std::nullopt;
}

}  // namespace pelorin::imaging::test
