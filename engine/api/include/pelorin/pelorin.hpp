// Pelorin rake engine: the C++ interface.
//
// One call cleans one black-and-white page: it finds the rakes (horizontal base lines
// with teeth at a regular pitch, the combs that divide form fields into character
// boxes), erases them, and hands back the cleaned page, the combs it found and the
// number of pixels it removed. Everything is a value: nothing to release by hand.
//
//   pelorin::PageView page{bits, width, height, stride, {300, 300}};
//   pelorin::CleanResult result = pelorin::Clean(page);
//   // result.page: the cleaned page; result.combs: where the character boxes were.
//
// Pixel layout of every page, in and out: rows top scan line first, `stride` bytes
// apart; pixel x of a row is the bit with mask 0x80 >> (x % 8) in byte x / 8 (most
// significant bit first); bit value 1 is black (ink), 0 white (paper).
//
// Coordinates: pixels of the page given to Clean, origin at the top-left pixel, x to
// the right, y down; every range is inclusive at both ends.
//
// Errors are exceptions: every function here checks its preconditions and throws
// CleanError with a message that names the fault and a code that tells the kinds
// apart (the caller's input, a page too large, memory, Pelorin itself); nothing is
// ever half returned.
//
// Threads: Clean may run on any number of threads at once; every call has its own
// state and gives the same bytes as it would alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#define PELORIN_CPP_API
#else
#define PELORIN_CPP_API __attribute__((visibility("default")))
#endif

namespace pelorin {

// Largest width or height Clean accepts, in pixels.
inline constexpr std::int32_t kMaxPageSide = 65535;

// Dots per inch across (x) and down (y); 0 when unknown. Carried through, not used.
struct Resolution {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

// A 1-bit page the caller owns, as Clean reads it (layout above). `bits` holds at
// least stride * (height - 1) + (width + 7) / 8 bytes; stride is at least
// (width + 7) / 8. Bits right of the last pixel of a row are ignored.
struct PageView {
  std::span<const std::uint8_t> bits;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t stride = 0;
  Resolution resolution;
};

// A 1-bit page owned by value (layout above) with the tightest stride,
// (width + 7) / 8 bytes; the bits right of the last pixel of each row are 0.
struct PageImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t stride = 0;
  std::vector<std::uint8_t> bits;  // stride * height bytes
  Resolution resolution;

  PageView view() const { return {bits, width, height, stride, resolution}; }
  // Whether pixel (x, y) is ink; x from 0 to width - 1 and y from 0 to height - 1 (not checked).
  bool black(std::int32_t x, std::int32_t y) const {
    return (bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x / 8)] &
            (0x80u >> (x % 8))) != 0;
  }
  friend bool operator==(const PageImage&, const PageImage&) = default;
};

// One tooth of a comb: columns x0 to x1 and its mean height in rows above the base line.
struct CombTooth {
  std::int32_t x0 = 0;
  std::int32_t x1 = 0;
  std::int32_t height = 0;
  friend bool operator==(const CombTooth&, const CombTooth&) = default;
};

// One character box: the rectangle between two neighbouring teeth (their facing
// edges excluded) from the row above the base line up to the comb's tooth height.
struct CombCell {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  friend bool operator==(const CombCell&, const CombCell&) = default;
};

// The line that closes a row of boxes at the top, where the teeth reach it: its left
// and right ends over the comb's span (y its top row of ink there) and its rows.
struct CombLid {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t thickness = 0;
  friend bool operator==(const CombLid&, const CombLid&) = default;
};

// One comb the engine found and erased.
//   (x0, y0), (x1, y1): the base line's left and right ends; y is the line's top row
//                       of ink at that end.
//   thickness:          rows of the base line.
//   pitch:              columns from one tooth's centre to the next.
//   toothHeight:        the mean height of the teeth, rows.
//   angleDegrees:       the base line's slope; positive when y grows with x.
//   teeth:              left to right (at least 3); cells: one per pair of neighbours.
//   lid:                the closing line of a row of closed boxes, whose cells then
//                       reach from the base line up to it; the engine finds none (a
//                       front end that removes lids fills it in).
struct Comb {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t thickness = 0;
  std::int32_t pitch = 0;
  std::int32_t toothHeight = 0;
  double angleDegrees = 0.0;
  std::vector<CombTooth> teeth;
  std::vector<CombCell> cells;
  std::optional<CombLid> lid;
  friend bool operator==(const Comb&, const Comb&) = default;
};

struct CleanResult {
  PageImage page;                  // the cleaned page: same size and resolution as the input
  std::vector<Comb> combs;         // in the order the engine found them
  std::int64_t removedPixels = 0;  // black pixels of the input that are white in `page`
};

class PELORIN_CPP_API CleanError : public std::runtime_error {
 public:
  enum class Code {
    kInvalidPage,  // the caller's input breaks its contract (a view, settings or arguments); the message says how
    kOutOfMemory,  // memory ran short while cleaning: "out of memory: the page cannot be cleaned"
    kTooLarge,     // a valid page too large to clean once brought to the working resolution
    kInternal,     // a failure of Pelorin or of a library it uses, not of the caller's input
  };
  CleanError(Code code, const std::string& message) : std::runtime_error(message), code_(code) {}
  Code code() const noexcept { return code_; }

 private:
  Code code_;
};

// Cleans `page`. Preconditions: a pixel buffer, both sides from 1 to kMaxPageSide, a
// stride of at least (width + 7) / 8 bytes and a buffer that holds every row (PageView);
// else throws CleanError (kInvalidPage). The resolution is not checked: it is carried
// through. Throws CleanError (kOutOfMemory) when memory runs short. The caller's bits
// are only read.
PELORIN_CPP_API CleanResult Clean(const PageView& page);

// How a page was resampled before it was cleaned: input pixels per cleaned pixel,
// across and down (0.5 for a 150-dpi input cleaned at 300 dpi).
struct GridScale {
  double x = 1.0;
  double y = 1.0;
};

// `comb`, found on a resampled page, in the pixels of the input page of
// `width` x `height` before resampling: a tooth covers the input pixels whose centres
// lie on it, a cell only the input pixels wholly inside it (so that it never takes a
// column of a tooth or a row of the line), each at least the pixel under its own
// centre; points go where their pixel's centre lands, lengths are scaled and rounded
// (at least 1 where they were), the angle follows the slope, and every coordinate and
// length is clamped to the input.
// Preconditions: both scales finite, above 0 and at most kMaxPageSide; width and
// height from 1 to kMaxPageSide. Else throws CleanError (kInvalidPage).
PELORIN_CPP_API Comb MapComb(const Comb& comb, GridScale scale, std::int32_t width, std::int32_t height);

}  // namespace pelorin
