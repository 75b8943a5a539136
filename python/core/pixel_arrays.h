// Pages as numpy hands them over and takes them back, without numpy itself: a
// C-contiguous block of bytes with a height, a width and a kind, to and from the
// imaging layer's Raster.
#pragma once

#include <cstdint>

#include "image/raster.h"

namespace pelorin::python {

// What the bytes of an array mean.
enum class PixelKind {
  Ink,   // bool (H, W): nonzero is ink (black)
  Grey,  // uint8 (H, W): 0 black, 255 white
  Rgb,   // uint8 (H, W, 3): red, green, blue
  Rgba,  // uint8 (H, W, 4): red, green, blue, alpha (255 opaque)
};

struct PixelArrayView {
  const std::uint8_t* data = nullptr;  // height * width * channels bytes, rows top first
  std::int64_t height = 0;
  std::int64_t width = 0;
  PixelKind kind = PixelKind::Ink;
};

// Bytes per pixel of `kind`.
int ChannelsOf(PixelKind kind);

// The page in `view` as a raster of the imaging layer: 1 bit with the palette
// {white, black} for ink, 8-bit with a grey ramp for grey, 24-bit (with alpha for RGBA)
// for colour, and no resolution of its own. Throws ArrayError for an empty page or one
// larger than the imaging layer takes.
imaging::Raster RasterFromArray(const PixelArrayView& view);

// Writes the 1-bit `page` as height * width bytes into `out`: 1 for ink and 0 for paper
// when `asInk`, else 0 for black and 255 for white.
void WriteArray(const imaging::Raster& page, bool asInk, std::uint8_t* out);

// Writes `page` as an array of `kind`: height * width * ChannelsOf(kind) bytes. Ink
// takes a 1-bit page; grey takes each pixel's red, for pages whose colours are all
// grey; RGBA takes the page's alpha, which it must have.
void WriteArrayOfKind(const imaging::Raster& page, PixelKind kind, std::uint8_t* out);

}  // namespace pelorin::python
