// Reads a PNG file into a BitPage for the tests: any PNG that libpng can expand to
// 8-bit grey, with grey below 128 taken as black.
#pragma once

#include <png.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "formgen/bit_page.h"

namespace pelorin::formgen::test {

// Properties of the file itself, which the conversion to grey hides. The resolution stays 0 if the
// file states none.
struct PngFacts {
  int bitDepth = 0;
  int colourType = 0;
  png_uint_32 pixelsPerMetre = 0;
};

// Returns nothing if the file cannot be opened or decoded; facts are filled only after the pixels
// were read.
inline std::optional<BitPage> ReadPng(const std::string& path, PngFacts* facts = nullptr) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::optional<BitPage> page;
  if (png_image_begin_read_from_stdio(&image, file)) {
    // The format must be set between the two calls: beginning the read fills in the file's own,
    // and the buffer size is computed from this one.
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
      page.emplace(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
      for (png_uint_32 y = 0; y < image.height; ++y)
        for (png_uint_32 x = 0; x < image.width; ++x)
          if (grey[y * image.width + x] < 128) page->Set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }
  }
  png_image_free(&image);
  if (facts != nullptr && page) {
    // The first pass has consumed the stream, so the header is read again from the start.
    std::rewind(file);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here with a nonzero value and skips the block; the page is still
    // returned.
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_init_io(png, file);
      png_read_info(png, info);
      facts->bitDepth = png_get_bit_depth(png, info);
      facts->colourType = png_get_color_type(png, info);
      png_uint_32 yPerMetre = 0;
      int unit = 0;
      png_get_pHYs(png, info, &facts->pixelsPerMetre, &yPerMetre, &unit);
    }
    png_destroy_read_struct(&png, &info, nullptr);
  }
  std::fclose(file);
  return page;
}

}  // namespace pelorin::formgen::test
