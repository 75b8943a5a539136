// Pelorin scan front end: the C++ interface for the pages people scan.
//
// pelorin::Clean (pelorin.hpp) takes a black-and-white page whose pixels suit the
// engine, which is tuned for kWorkingDpi. CleanScan takes a grey or colour image, or a
// black-and-white page of any resolution, brings it to that working page (an axis
// under kLowResolutionDpi resampled to kWorkingDpi; grey and colour turned to black and
// white by a local adaptive threshold), cleans it, and maps the result back onto the
// input's own pixels:
//
//   pelorin::ImageView scan{pixels, width, height, stride, pelorin::PixelFormat::kRgb, {150, 150}};
//   pelorin::ScanResult result = pelorin::CleanScan(scan);
//   // result.page: the cleaned page in black and white, the input's size;
//   // result.combs: where the character boxes were, in the input's pixels.
//
// After the engine, the strokes it cut where they crossed a comb's base line or a
// tooth are repaired on the working page. A black-and-white page at kLowResolutionDpi
// or more, or of unknown resolution, reaches the engine unchanged: with the settings'
// `exact`, CleanScan gives exactly what Clean gives for it.
//
// Resolution: the settings' resolution when given, else the image's own; a resolution
// under which the page would measure more than kPlaceholderInches on a side is a
// placeholder and counts as unknown. A grey or colour image of unknown resolution is estimated from
// its size when it is a standard paper size (A3, A4, A5, Letter, Legal), else from its
// text; a black-and-white one never is.
//
// Errors and threads as for Clean: CleanError, and any number of calls at once. Each call
// runs on its caller's thread alone; OpenCV's thread pool, which the process shares, is
// set to one thread on the first call.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pelorin/pelorin.hpp"

namespace pelorin {

// The figures every front end shares (the tool's --help and Python's documentation
// print these): the range of each axis of a resolution a caller gives, in dots per
// inch; the resolution the engine is tuned for and the one under which an axis is
// resampled to it; and the size, in inches, beyond which a page's tag is a placeholder.
inline constexpr std::int32_t kMinDpi = 1;
inline constexpr std::int32_t kMaxDpi = 10000;
inline constexpr std::int32_t kWorkingDpi = 300;
inline constexpr std::int32_t kLowResolutionDpi = 250;
inline constexpr std::int32_t kPlaceholderInches = 17;

// The bytes of one pixel of an ImageView or a TonedImage.
enum class PixelFormat {
  kGrey,  // one byte: 0 black, 255 white
  kRgb,   // three bytes: red, green, blue
  kRgba,  // four bytes: red, green, blue, alpha (255 opaque)
};

// Bytes per pixel of `format` (one of the three above; CleanScan refuses any other value).
constexpr int BytesPerPixel(PixelFormat format) {
  return format == PixelFormat::kGrey ? 1 : format == PixelFormat::kRgb ? 3 : 4;
}

// A grey or colour image the caller owns: rows top first, `stride` bytes apart, each
// `width` pixels of `format`. `bits` holds at least stride * (height - 1) +
// width * BytesPerPixel(format) bytes. `resolution`: 0 on an axis that is unknown, else
// positive.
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

// How CleanScan cleans a page. Its fields are the page options of Pelorin's front ends
// (the tool's --threshold, --dpi, --keep-tones and --exact, Python's keywords of the
// same names), with the same defaults and ranges.
struct ScanSettings {
  Threshold threshold = Threshold::kAdaptive;
  // The page's resolution over the image's own: both axes from kMinDpi to kMaxDpi
  // (fax pages: {204, 98}), or both 0 for the image's own.
  Resolution resolution;
  // Also make ScanResult::toned.
  bool keepTones = false;
  // The engine's removal alone, nothing added after it: a 1-bit page at
  // kLowResolutionDpi or more, or without a resolution, then gives exactly what Clean
  // gives.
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

// Where the resolution of an axis that a page was cleaned at came from: the settings,
// the image's own, its paper size, its text, or nowhere; kContentOverFile: its text,
// over a tag of a 1-bit image that the text contradicts by more than twice.
enum class ResolutionSource { kUnknown, kGiven, kFile, kPaperSize, kContent, kContentOverFile };

// The resolution a page was cleaned at, per axis, in dots per inch (0 where unknown).
struct ResolutionUsed {
  double x = 0;
  double y = 0;
  ResolutionSource sourceX = ResolutionSource::kUnknown;
  ResolutionSource sourceY = ResolutionSource::kUnknown;
};

struct ScanResult {
  PageImage page;                  // the cleaned page in black and white, the input's size and resolution
  std::vector<Comb> combs;         // in the input's pixels, in the order the engine found them
  std::int64_t removedPixels = 0;  // pixels of the input's black and white that the engine erased
  // With ScanSettings::keepTones, for an ImageView: the input's own pixels, each
  // removed one replaced by the paper colour around it; else empty.
  TonedImage toned;
  ResolutionUsed resolution;       // what the page was cleaned at, and where that came from
};

// Cleans a grey or colour image. Throws CleanError: kInvalidPage for a view or
// settings that break their contract (no buffer, a side of 0 or over kMaxPageSide, more
// than 2^28 pixels, a short stride or buffer, a pixel format or threshold that is none
// of the enumerators, a negative resolution, a settings resolution outside kMinDpi to
// kMaxDpi or on one axis only), kTooLarge for a page too large once resampled, kOutOfMemory
// when memory runs short, kInternal for a failure of Pelorin's own.
PELORIN_CPP_API ScanResult CleanScan(const ImageView& image, const ScanSettings& settings = {});

// Cleans a black-and-white page (pelorin.hpp's layout) of any resolution: resampled
// for the engine when under kLowResolutionDpi on an axis, never thresholded again. Throws as the
// ImageView overload does.
PELORIN_CPP_API ScanResult CleanScan(const PageView& page, const ScanSettings& settings = {});

}  // namespace pelorin
