#include "core/pixel_arrays.h"

#include <string>

#include "core/binding_errors.h"
#include "image/interleaved_pixels.h"
#include "image/raster_access.h"

namespace pelorin::python {
namespace {

constexpr imaging::RgbQuad kWhite{255, 255, 255, 0};
constexpr imaging::RgbQuad kBlack{0, 0, 0, 0};

void CheckSize(const PixelArrayView& view) {
  if (view.height <= 0 || view.width <= 0) throw ArrayError("the image is empty");
  if (view.height > imaging::kMaxDimension || view.width > imaging::kMaxDimension ||
      view.height * view.width > imaging::kMaxPixelCount)
    throw ArrayError("the image is too large: " + std::to_string(view.width) + " x " + std::to_string(view.height) +
                     " pixels");
}

imaging::Raster BlankRaster(const PixelArrayView& view, int bpp) {
  CheckSize(view);
  imaging::Raster raster;
  raster.width = static_cast<std::int32_t>(view.width);
  raster.height = static_cast<std::int32_t>(view.height);
  raster.bpp = bpp;
  raster.pixels.assign(static_cast<std::size_t>(raster.stride() * raster.height), 0);
  return raster;
}

imaging::InterleavedLayout LayoutOf(PixelKind kind) {
  return kind == PixelKind::Grey ? imaging::InterleavedLayout::kGrey
         : kind == PixelKind::Rgb ? imaging::InterleavedLayout::kRgb
                                  : imaging::InterleavedLayout::kRgba;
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
  if (view.kind != PixelKind::Ink) {
    CheckSize(view);
    return imaging::RasterFromInterleaved(view.data, static_cast<std::int32_t>(view.width),
                                          static_cast<std::int32_t>(view.height),
                                          static_cast<std::size_t>(view.width) * ChannelsOf(view.kind),
                                          LayoutOf(view.kind));
  }
  imaging::Raster raster = BlankRaster(view, 1);
  raster.palette = {kWhite, kBlack};
  const std::uint8_t* source = view.data;
  for (std::int32_t y = 0; y < raster.height; ++y) {
    std::uint8_t* row = raster.row(y);
    for (std::int32_t x = 0; x < raster.width; ++x, ++source)
      if (source[0] != 0) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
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
  if (kind == PixelKind::Ink)
    WriteArray(page, true, out);
  else
    imaging::WriteInterleaved(page, LayoutOf(kind), out);
}

}  // namespace pelorin::python
