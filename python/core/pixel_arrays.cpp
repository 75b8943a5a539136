#include "core/pixel_arrays.h"

#include <string>

#include "core/binding_errors.h"
#include "image/raster_access.h"

namespace pelorin::python {
namespace {

constexpr imaging::RgbQuad kWhite{255, 255, 255, 0};
constexpr imaging::RgbQuad kBlack{0, 0, 0, 0};

imaging::Raster BlankRaster(const PixelArrayView& view, int bpp) {
  if (view.height <= 0 || view.width <= 0) throw ArrayError("the image is empty");
  if (view.height > imaging::kMaxDimension || view.width > imaging::kMaxDimension ||
      view.height * view.width > imaging::kMaxPixelCount)
    throw ArrayError("the image is too large: " + std::to_string(view.width) + " x " + std::to_string(view.height) +
                     " pixels");
  imaging::Raster raster;
  raster.width = static_cast<std::int32_t>(view.width);
  raster.height = static_cast<std::int32_t>(view.height);
  raster.bpp = bpp;
  raster.pixels.assign(static_cast<std::size_t>(raster.stride() * raster.height), 0);
  return raster;
}

}  // namespace

int ChannelsOf(PixelKind kind) {
  switch (kind) {
    case PixelKind::Rgb:
      return 3;
    case PixelKind::Rgba:
      return 4;
    default:
      return 1;
  }
}

imaging::Raster RasterFromArray(const PixelArrayView& view) {
  const int channels = ChannelsOf(view.kind);
  const int bpp = view.kind == PixelKind::Ink ? 1 : view.kind == PixelKind::Grey ? 8 : 24;
  imaging::Raster raster = BlankRaster(view, bpp);
  if (view.kind == PixelKind::Ink) raster.palette = {kWhite, kBlack};
  if (view.kind == PixelKind::Grey)
    for (int level = 0; level < 256; ++level) {
      const auto v = static_cast<std::uint8_t>(level);
      raster.palette.push_back({v, v, v, 0});
    }
  if (view.kind == PixelKind::Rgba) raster.alpha.resize(static_cast<std::size_t>(view.height * view.width));

  const std::uint8_t* source = view.data;
  for (std::int32_t y = 0; y < raster.height; ++y) {
    std::uint8_t* row = raster.row(y);
    for (std::int32_t x = 0; x < raster.width; ++x, source += channels) {
      switch (view.kind) {
        case PixelKind::Ink:
          if (source[0] != 0) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
          break;
        case PixelKind::Grey:
          row[x] = source[0];
          break;
        case PixelKind::Rgba:
          raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) + x] = source[3];
          [[fallthrough]];
        case PixelKind::Rgb:
          row[3 * x] = source[2];
          row[3 * x + 1] = source[1];
          row[3 * x + 2] = source[0];
          break;
      }
    }
  }
  return raster;
}

void WriteArray(const imaging::Raster& page, bool asInk, std::uint8_t* out) {
  const int inkBit = imaging::InkBitValue(page);
  const std::uint8_t ink = asInk ? 1 : 0;
  const std::uint8_t paper = asInk ? 0 : 255;
  for (std::int32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* row = page.row(y);
    for (std::int32_t x = 0; x < page.width; ++x) {
      const int bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
      *out++ = bit == inkBit ? ink : paper;
    }
  }
}

void WriteArrayOfKind(const imaging::Raster& page, PixelKind kind, std::uint8_t* out) {
  if (kind == PixelKind::Ink) {
    WriteArray(page, true, out);
    return;
  }
  for (std::int32_t y = 0; y < page.height; ++y) {
    for (std::int32_t x = 0; x < page.width; ++x) {
      const imaging::RgbQuad colour = imaging::PixelColour(page, x, y);
      if (kind == PixelKind::Grey) {
        *out++ = colour.red;
        continue;
      }
      *out++ = colour.red;
      *out++ = colour.green;
      *out++ = colour.blue;
      if (kind == PixelKind::Rgba)
        *out++ = page.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) + x];
    }
  }
}

}  // namespace pelorin::python
