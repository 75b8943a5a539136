/*
 * Turns unpacked samples of 1 to 16 bits into a raster of 1, 8 or 24 bits per pixel. Two-colour
 * images are copied row by row, with any inversion put into the palette; other single-component
 * images become one byte per pixel; the rest become blue, green, red triples. The size check at
 * the start is what keeps the later row reads within the samples. Source rows are padded to whole
 * bytes while raster rows follow their own stride, so rows are handled one at a time.
 */
#include "pdf/image_samples.h"

#include <algorithm>
#include <cstring>

#include "image/raster_access.h"

namespace pelorin::pdf {
namespace {

// `index` counts samples, not pixels, from the start of the row. Samples are packed from the high
// bit down: at 4 bits, index 3 starts at bit 12, which is byte 1 with a shift of 0, its low half.
// This holds for 1, 2 and 4 bits, where no sample crosses a byte.
unsigned SampleAt(const std::uint8_t* row, std::int64_t index, int bits) {
  switch (bits) {
    case 8: return row[index];
    case 16: return row[2 * index];  // the high byte
    default: {
      const std::int64_t bit = index * bits;
      const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
      return (row[bit / 8] >> shift) & ((1u << bits) - 1);
    }
  }
}

// Scales so that the largest sample becomes 255: 5 of 15 gives 85. Samples of 16 bits arrive
// already cut to their high byte.
std::uint8_t ToEightBits(unsigned sample, int bits) {
  if (bits >= 8) return static_cast<std::uint8_t>(sample);
  return static_cast<std::uint8_t>(sample * 255 / ((1u << bits) - 1));
}

// Needs at least two entries, because it divides by one less than their number.
std::vector<imaging::RgbQuad> GreyPalette(int entries) {
  std::vector<imaging::RgbQuad> palette(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    const auto grey = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    palette[static_cast<std::size_t>(i)] = {grey, grey, grey, 0};
  }
  return palette;
}

}  // namespace

imaging::DecodeResult RasterFromSamples(std::span<const std::uint8_t> samples, const SampleLayout& layout) {
  imaging::DecodeResult result;
  if (static_cast<std::int64_t>(samples.size()) < layout.totalBytes()) {
    result.error = "the image data is truncated or corrupt";
    return result;
  }
  imaging::Raster& image = result.image;
  image.width = layout.width;
  image.height = layout.height;
  const bool indexed = !layout.palette.empty();
  const int bits = layout.bitsPerComponent;
  // A 1-bit image whose palette has more than two colours takes the 8-bit path below.
  if (layout.components == 1 && bits == 1 && (!indexed || layout.palette.size() <= 2)) {
    image.bpp = 1;
    image.palette = indexed ? layout.palette : GreyPalette(2);
    // A palette of one colour is doubled, so that both bit values have an entry.
    image.palette.resize(2, image.palette.front());
    if (layout.inverted) std::swap(image.palette[0], image.palette[1]);
    image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
    const std::int64_t rowBytes = layout.rowBytes();
    // Clears the padding bits after the last pixel: a width of 10 gives 0xC0, which keeps two
    // bits, and a width of 16 gives 0xFF.
    const auto lastMask = static_cast<std::uint8_t>(0xFF << ((8 - layout.width % 8) % 8));
    for (std::int32_t y = 0; y < image.height; ++y) {
      std::uint8_t* row = image.row(y);
      std::memcpy(row, samples.data() + y * rowBytes, static_cast<std::size_t>(rowBytes));
      row[rowBytes - 1] &= lastMask;
    }
    return result;
  }
  if (layout.components == 1) {
    image.bpp = 8;
    image.palette = indexed ? layout.palette : GreyPalette(256);
    // Filled up with black, so that an index beyond the given colours still finds an entry.
    image.palette.resize(256, imaging::RgbQuad{});
    image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
    for (std::int32_t y = 0; y < image.height; ++y) {
      const std::uint8_t* source = samples.data() + y * layout.rowBytes();
      std::uint8_t* row = image.row(y);
      for (std::int32_t x = 0; x < image.width; ++x) {
        const unsigned sample = SampleAt(source, x, bits);
        if (indexed) {
          // The sample is an index into the palette, so it is neither scaled nor inverted.
          row[x] = static_cast<std::uint8_t>(std::min<unsigned>(sample, 255));
        } else {
          const std::uint8_t grey = ToEightBits(sample, bits);
          row[x] = layout.inverted ? static_cast<std::uint8_t>(255 - grey) : grey;
        }
      }
    }
    return result;
  }
  image.bpp = 24;
  image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* source = samples.data() + y * layout.rowBytes();
    std::uint8_t* row = image.row(y);
    for (std::int32_t x = 0; x < image.width; ++x) {
      std::uint8_t value[4] = {};
      for (int c = 0; c < layout.components && c < 4; ++c) {
        const std::uint8_t v = ToEightBits(SampleAt(source, std::int64_t{x} * layout.components + c, bits), bits);
        value[c] = layout.inverted ? static_cast<std::uint8_t>(255 - v) : v;
      }
      std::uint8_t* pixel = row + 3 * x;
      if (layout.components == 4) {
        const unsigned k = value[3];
        // Ink and black are added, capped at 255 and taken from white: cyan 100 with black 50
        // leaves red 105, and cyan 200 with black 100 leaves red 0.
        pixel[0] = static_cast<std::uint8_t>(255 - std::min(255u, value[2] + k));
        pixel[1] = static_cast<std::uint8_t>(255 - std::min(255u, value[1] + k));
        pixel[2] = static_cast<std::uint8_t>(255 - std::min(255u, value[0] + k));
      } else {
        pixel[0] = value[2];
        pixel[1] = value[1];
        pixel[2] = value[0];
      }
    }
  }
  return result;
}

}  // namespace pelorin::pdf
