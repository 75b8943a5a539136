// WorkImage: the 1-bit image record that every stage of the engine works on.
//
// Bit layout, shared by every engine image (the page, the cell map and both
// transition maps):
//   - rows of `stride` bytes, row 0 first, at `pixels + row * stride`;
//   - pixel x of a row is the bit with mask (0x80 >> (x % 8)) in byte x / 8, so the
//     leftmost pixel of a byte is its most significant bit;
//   - bit value 1 is black (ink), 0 white (paper);
//   - for pages, stride = 4 * ceil(width / 32) (the DIB row length); the bits right
//     of the last pixel and the spare bytes at the end of a row are not pixels.
// A page WorkImage has been turned by 180 degrees: row 0 is the top scan line of the
// picture and column 0 its rightmost pixel. Every coordinate inside the pipeline is
// in this frame; "up" means towards row 0.
//
// Fields stay in this order; the record owns `pixels`.
#pragma once

#include <cstdint>

namespace pelorin {

struct WorkImage {
  std::uint8_t* pixels;    // byteCount bytes, owned
  std::int32_t byteCount;  // height * stride
  std::int32_t width;      // pixels (cells, for the maps) per row
  std::int32_t height;     // number of rows
  std::int32_t stride;     // bytes per row
  std::int32_t rows;       // the number of rows again; some stages take it as their row bound
};

// Pixel (row, x) of a WorkImage-shaped record; no bounds checks.
inline bool PixelAt(const WorkImage& image, std::int32_t row, std::int32_t x) {
  return (image.pixels[row * image.stride + x / 8] & (0x80u >> (x % 8))) != 0;
}

// Releases the pixel buffer and then the record itself (both from EngineAlloc);
// null does nothing.
void ReleaseWorkImage(WorkImage* image);

}  // namespace pelorin
