// Pelorin scan front end: the C++ interface for the pages people scan.
//
// pelorin::Clean (pelorin.hpp) takes a black-and-white page whose pixels suit the
// engine, which is tuned for 300 dpi. CleanScan takes a grey or colour image, or a
// black-and-white page of any resolution, brings it to that working page (an axis
// under 250 dpi resampled to 300 dpi; grey and colour turned to black and white by a
// local adaptive threshold), cleans it, and maps the result back onto the input's own
// pixels:
//
//   pelorin::ImageView scan{pixels, width, height, stride, pelorin::PixelFormat::kRgb, {150, 150}};
//   pelorin::ScanResult result = pelorin::CleanScan(scan);
//   // result.page: the cleaned page in black and white, the input's size;
//   // result.combs: where the character boxes were, in the input's pixels.
//
// A black-and-white page at 250 dpi or more, or of unknown resolution, reaches the
// engine unchanged: CleanScan gives exactly what Clean gives for it.
//
// Resolution: the settings' resolution when given, else the image's own; a resolution
// under which the page would measure more than 17 inches on a side is a placeholder
// and counts as unknown. A grey or colour image of unknown resolution is estimated from
// its size when it is a standard paper size (A3, A4, A5, Letter, Legal), else from its
// text; a black-and-white one never is.
//
// Errors and threads as for Clean: CleanError, and any number of calls at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pelorin/pelorin.hpp"

namespace pelorin {

// The bytes of one pixel of an ImageView or a TonedImage.
enum class PixelFormat {
  kGrey,  // one byte: 0 black, 255 white
  kRgb,   // three bytes: red, green, blue
  kRgba,  // four bytes: red, green, blue, alpha (255 opaque)
};

// Bytes per pixel of `format`.
constexpr int BytesPerPixel(PixelFormat format) {
  return format == PixelFormat::kGrey ? 1 : format == PixelFormat::kRgb ? 3 : 4;
}

// A grey or colour image the caller owns: rows top first, `stride` bytes apart, each
// `width` pixels of `format`. `bits` holds at least stride * (height - 1) +
// width * BytesPerPixel(format) bytes. `resolution`: 0 on an axis that is unknown.
struct ImageView {
  std::span<const std::uint8_t> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t stride = 0;
  PixelFormat format = PixelFormat::kGrey;
  Resolution resolution;
};

// How grey and colour become black and white: a local adaptive threshold on the page
// in grey, or the nearer of black and white (the viewer's "Decrease Color Depth").
enum class Threshold { kAdaptive, kNearest };

struct ScanSettings {
  Threshold threshold = Threshold::kAdaptive;
  // The page's resolution over the image's own, when both axes are given (fax pages:
  // {204, 98}).
  Resolution resolution;
  // Also make ScanResult::toned.
  bool keepTones = false;
  // The engine's removal alone, nothing added after it: a 1-bit page at 250 dpi or
  // more, or without a resolution, then gives exactly what Clean gives.
  bool exact = false;
};

// A grey or colour image owned by value: rows top first, tightly packed
// (width * BytesPerPixel(format) bytes each).
struct TonedImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  PixelFormat format = PixelFormat::kGrey;
  std::vector<std::uint8_t> pixels;
};

struct ScanResult {
  PageImage page;                  // the cleaned page in black and white, the input's size and resolution
  std::vector<Comb> combs;         // in the input's pixels, in the order the engine found them
  std::int64_t removedPixels = 0;  // pixels of the input's black and white that the engine erased
  // With ScanSettings::keepTones, for an ImageView: the input's own pixels, each
  // removed one replaced by the paper colour around it; else empty.
  TonedImage toned;
};

// Cleans a grey or colour image. Throws CleanError: kInvalidPage for a view that
// breaks its contract or a page too large once resampled, kOutOfMemory when memory
// runs short.
PELORIN_CPP_API ScanResult CleanScan(const ImageView& image, const ScanSettings& settings = {});

// Cleans a black-and-white page (pelorin.hpp's layout) of any resolution: resampled
// for the engine when under 250 dpi on an axis, never thresholded again.
PELORIN_CPP_API ScanResult CleanScan(const PageView& page, const ScanSettings& settings = {});

}  // namespace pelorin
