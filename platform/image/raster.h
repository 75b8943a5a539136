// Raster: the pixel model of the imaging layer, what every decoder produces and
// every encoder consumes.
//
// - bpp is 1, 4, 8 or 24. For 1 to 8 bits the palette holds exactly 2^bpp entries
//   and a pixel is an index into it; for 24 bits the palette is empty and a pixel is
//   three bytes blue, green, red.
// - Rows are stored top scan line first, each RowStride(width, bpp) bytes long (the
//   DIB row length, a multiple of 4). Indexed pixels are packed most significant bit
//   first; padding bits and bytes are 0.
// - alpha is empty, or width * height bytes (top row first, 255 opaque).
// - transparentIndex is a palette index shown as transparent, or -1;
//   transparentColor, when set, is a colour of a 24-bit image shown as transparent.
// - xdpi and ydpi are the resolution; 96 when the file gives none. xdpiFromFile and
//   ydpiFromFile tell, per axis, whether the file carried a resolution for it at all,
//   so that a caller can tell a real 96 dpi from the default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/image_error.h"

namespace pelorin::imaging {

struct RgbQuad {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// Largest width or height any decoder accepts, and the largest pixel count; both
// are checked before anything is allocated.
inline constexpr std::int64_t kMaxDimension = 65535;
inline constexpr std::int64_t kMaxPixelCount = std::int64_t{1} << 28;

inline std::int64_t RowStride(std::int64_t width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// The resolution a Raster holds on an axis whose file gave none.
inline constexpr double kUntaggedDpi = 96.0;

struct Raster {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bpp = 0;
  std::vector<RgbQuad> palette;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> alpha;
  std::int32_t transparentIndex = -1;
  std::optional<RgbQuad> transparentColor;
  double xdpi = kUntaggedDpi;
  double ydpi = kUntaggedDpi;
  bool xdpiFromFile = false;
  bool ydpiFromFile = false;

  bool empty() const { return width == 0 || height == 0; }
  std::int64_t stride() const { return RowStride(width, bpp); }
  std::uint8_t* row(std::int32_t y) { return pixels.data() + y * stride(); }
  const std::uint8_t* row(std::int32_t y) const { return pixels.data() + y * stride(); }
};

// The kind of a failure whose text is `error` and whose declared kind is `kind`: a
// producer that names no kind refuses its input.
inline ImageError FailureKind(const std::string& error, ImageError kind) {
  if (error.empty()) return ImageError::kNone;
  return kind == ImageError::kNone ? ImageError::kInvalidInput : kind;
}

// What a decoder returns: an image, or an error text that names what is wrong with the
// file. The image is empty on an error, except when the file's data broke off or was
// damaged after part of the image was decoded: then `incomplete` is set and the image
// holds that part, for a caller that chooses to keep it (the rest is white or whatever
// the format's library made of it). Such a result is not ok().
struct DecodeResult {
  Raster image;
  std::string error;
  bool incomplete = false;
  ImageError kind = ImageError::kNone;  // of `error`; kNone with an error means kInvalidInput
  bool ok() const { return error.empty() && !image.empty(); }
  ImageError failure() const { return FailureKind(error, kind); }
  bool partial() const { return incomplete && !image.empty(); }
};

struct DecodeOptions {
  int pageIndex = 0;  // for multi-page formats (TIFF)
};

// What an encoder returns: the file's bytes, or an error text and its kind.
struct EncodeResult {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ImageError kind = ImageError::kNone;  // of `error`; kNone with an error means kInvalidInput
  bool ok() const { return error.empty(); }
  ImageError failure() const { return FailureKind(error, kind); }
};

}  // namespace pelorin::imaging
