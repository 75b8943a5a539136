// Small builders for engine tests: WorkImages drawn pixel by pixel, and packed
// 1-bit DIBs in global memory drawn as the picture a person would see.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "interface/work_image.h"
#include "memory/engine_memory.h"
#include "win32/global_memory.h"

namespace pelorin::test {

// A zero-filled WorkImage of a page's geometry (stride = 4 * ceil(width / 32)),
// allocated like the engine's own so that ReleaseWorkImage frees it.
inline WorkImage* NewWorkImage(std::int32_t width, std::int32_t height) {
  auto* image = EngineNew<WorkImage>();
  image->width = width;
  image->height = height;
  image->rows = height;
  image->stride = ((width + 31) / 32) * 4;
  image->byteCount = image->stride * height;
  image->pixels = static_cast<std::uint8_t*>(EngineAlloc(static_cast<std::size_t>(image->byteCount)));
  return image;
}

inline void SetPixel(WorkImage& image, std::int32_t row, std::int32_t x, bool black = true) {
  std::uint8_t& byte = image.pixels[row * image.stride + x / 8];
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
  byte = black ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

// Blackens columns x0..x1 and rows y0..y1, both inclusive.
inline void FillRect(WorkImage& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  for (std::int32_t row = y0; row <= y1; ++row)
    for (std::int32_t x = x0; x <= x1; ++x) SetPixel(image, row, x);
}

inline long CountBlack(const WorkImage& image) {
  long count = 0;
  for (std::int32_t row = 0; row < image.height; ++row)
    for (std::int32_t x = 0; x < image.width; ++x) count += PixelAt(image, row, x) ? 1 : 0;
  return count;
}

// A picture of width x height pixels, row 0 at the top, true = black.
struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<bool> black;

  Picture(std::int32_t w, std::int32_t h) : width(w), height(h), black(static_cast<std::size_t>(w) * h) {}
  bool at(std::int32_t x, std::int32_t y) const { return black[static_cast<std::size_t>(y) * width + x]; }
  void set(std::int32_t x, std::int32_t y, bool value = true) { black[static_cast<std::size_t>(y) * width + x] = value; }
  void fill(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    for (std::int32_t y = y0; y <= y1; ++y)
      for (std::int32_t x = x0; x <= x1; ++x) set(x, y);
  }
};

inline std::int32_t DibStride(std::int32_t width) { return ((width + 31) / 32) * 4; }

// The picture as a packed 1-bit DIB (bottom-up unless topDown) in a new global
// block. With paletteZeroBlack the palette is (black, white) and the bits are
// complemented so that the DIB still shows the picture.
inline HGLOBAL MakeDib(const Picture& picture, bool paletteZeroBlack = false, bool topDown = false) {
  const std::int32_t stride = DibStride(picture.width);
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 48 + static_cast<std::size_t>(stride) * picture.height);
  auto* dib = static_cast<std::uint8_t*>(GlobalLock(handle));
  const std::int32_t header[] = {40, picture.width, topDown ? -picture.height : picture.height};
  std::memcpy(dib, header, sizeof header);
  dib[12] = 1;
  dib[14] = 1;
  dib[32] = 2;
  const std::uint8_t white[4] = {255, 255, 255, 0};
  const std::uint8_t black[4] = {0, 0, 0, 0};
  std::memcpy(dib + 40, paletteZeroBlack ? black : white, 4);
  std::memcpy(dib + 44, paletteZeroBlack ? white : black, 4);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::int32_t stored = topDown ? y : picture.height - 1 - y;
    std::uint8_t* row = dib + 48 + static_cast<std::size_t>(stored) * stride;
    for (std::int32_t x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) != paletteZeroBlack) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  GlobalUnlock(handle);
  return handle;
}

// The picture that a result DIB (bottom-up, palette entry 0 white, 1 black) shows.
inline Picture PictureFromResultDib(HGLOBAL handle) {
  const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(handle));
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::memcpy(&width, dib + 4, 4);
  std::memcpy(&height, dib + 8, 4);
  Picture picture(width, height);
  const std::int32_t stride = DibStride(width);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = dib + 48 + static_cast<std::size_t>(height - 1 - y) * stride;
    for (std::int32_t x = 0; x < width; ++x) picture.set(x, y, (row[x / 8] & (0x80 >> (x % 8))) != 0);
  }
  GlobalUnlock(handle);
  return picture;
}

// A 400 x 120 form line: a band over rows 80 to 82 and columns 20 to 380, teeth two
// pixels wide every 30 columns from 30 to 360 over rows 60 to 79, and a pen stroke
// three pixels wide over columns 200 to 202 and rows 50 to 99.
inline Picture FormLinePicture() {
  Picture picture(400, 120);
  picture.fill(20, 80, 380, 82);
  for (std::int32_t tooth = 30; tooth <= 360; tooth += 30) picture.fill(tooth, 60, tooth + 1, 79);
  picture.fill(200, 50, 202, 99);
  return picture;
}

// A copy of every byte of a global block.
inline std::vector<std::uint8_t> BlockBytes(HGLOBAL handle) {
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(handle));
  std::vector<std::uint8_t> copy(bytes, bytes + GlobalSize(handle));
  GlobalUnlock(handle);
  return copy;
}

// True when nobody holds a lock on the block (a fresh lock is the only one).
inline bool IsUnlocked(HGLOBAL handle) {
  if (GlobalLock(handle) == nullptr) return false;
  return GlobalUnlock(handle) == 0;
}

// The WorkImage that the run frame would hand to the pipeline for this picture. The
// DIB stores the bottom scan line first and the frame turns the stored rows by 180
// degrees, so row 0 is the picture's top and column 0 its rightmost pixel:
// WorkImage (row, x) is picture (width-1-x, row).
inline WorkImage* TurnedWorkImage(const Picture& picture) {
  WorkImage* image = NewWorkImage(picture.width, picture.height);
  for (std::int32_t y = 0; y < picture.height; ++y)
    for (std::int32_t x = 0; x < picture.width; ++x)
      if (picture.at(x, y)) SetPixel(*image, y, picture.width - 1 - x);
  return image;
}

}  // namespace pelorin::test
