/*
 * Converts between a Raster and a packed DIB in memory. Reading passes the block to ReadDib under
 * RunDecoder. Writing takes two calls: PackedDibSize validates the image and gives the buffer
 * size, then WritePackedDib fills the buffer without checking again, so a size of 0 must stop the
 * caller.
 */
#include "image/codecs/dib_codec.h"

#include <cstring>

#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/dib_reader.h"
#include "image/codecs/internal/raster_building.h"
#include "image/resolution_units.h"

namespace pelorin::imaging {
namespace {

// Stores the low 16 bits, lowest byte first on any host; PutU32 relies on the higher bits being
// dropped.
void PutU16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t value) {
  PutU16(p, value);
  PutU16(p + 2, value >> 16);
}

std::size_t PaletteEntries(const Raster& image) { return image.bpp <= 8 ? std::size_t{1} << image.bpp : 0; }

}  // namespace

DecodeResult DecodePackedDib(std::span<const std::uint8_t> dib) {
  return RunDecoder("DIB", [&] { return ReadDib(dib, {}); });
}

std::size_t PackedDibSize(const Raster& image) {
  if (image.empty() || image.width < 0 || image.height < 0) return 0;
  if (image.bpp != 1 && image.bpp != 4 && image.bpp != 8 && image.bpp != 24) return 0;
  const auto rowBytes = static_cast<std::size_t>(image.stride()) * static_cast<std::size_t>(image.height);
  // WritePackedDib copies whole rows and indexes the palette by depth, so both sizes must match
  // exactly; at 24 bits the palette must be empty.
  if (image.pixels.size() != rowBytes || image.palette.size() != PaletteEntries(image)) return 0;
  return 40 + 4 * PaletteEntries(image) + rowBytes;
}

void WritePackedDib(const Raster& image, std::span<std::uint8_t> out) {
  const std::size_t entries = PaletteEntries(image);
  const auto stride = static_cast<std::size_t>(image.stride());
  std::uint8_t* p = out.data();
  // Compression (offset 16) and important colours (offset 36) get their 0 here only.
  std::memset(p, 0, 40);
  PutU32(p + 0, 40);
  PutU32(p + 4, static_cast<std::uint32_t>(image.width));
  PutU32(p + 8, static_cast<std::uint32_t>(image.height));
  PutU16(p + 12, 1);
  PutU16(p + 14, static_cast<std::uint32_t>(image.bpp));
  PutU32(p + 20, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(image.height)));
  PutU32(p + 24, PixelsPerMetreFrom(image.xdpi));
  PutU32(p + 28, PixelsPerMetreFrom(image.ydpi));
  PutU32(p + 32, static_cast<std::uint32_t>(entries));
  p += 40;
  for (std::size_t i = 0; i < entries; ++i, p += 4) {
    p[0] = image.palette[i].blue;
    p[1] = image.palette[i].green;
    p[2] = image.palette[i].red;
    p[3] = 0;
  }
  // A positive height means bottom row first: height 3 writes rows 2, 1, 0.
  for (std::int32_t y = image.height - 1; y >= 0; --y, p += stride) std::memcpy(p, image.row(y), stride);
}

}  // namespace pelorin::imaging
