#include "colour_restore.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "grey_page.h"
#include "image/raster_access.h"

namespace pelorin::scan {
namespace {

// Removed pixels with kept ink within kCrossingReach pixels along their row or column
// may be a crossing's; kept ink that near a removed pixel is where writing meets a comb.
constexpr int kCrossingReach = 2;
// Colours are measured from at least kLeastSample pixels; the paper's on every
// kPaperStep-th pixel of every kPaperStep-th row.
constexpr int kLeastSample = 50;
constexpr int kPaperStep = 8;
// Hues (unit directions of paper less colour) as alike as kAlike (their cosine) are
// one ink; a pixel is the writing's when its hue is nearer the writing's than the
// print's by kClearMargin.
constexpr double kAlike = 0.97;
constexpr double kClearMargin = 0.05;

using Colour = std::array<double, 3>;  // blue, green, red

// One 1-bit plane read as ink or not, each with its own polarity.
class InkBits {
 public:
  explicit InkBits(const imaging::Raster& plane) : plane_(plane), flip_(imaging::InkBitValue(plane) == 1 ? 0 : 0xFF) {}
  bool At(int x, int y) const {
    if (x < 0 || y < 0 || x >= plane_.width || y >= plane_.height) return false;
    return ((plane_.row(y)[x >> 3] ^ flip_) & (0x80 >> (x & 7))) != 0;
  }
  // Whether any of the eight pixels of byte `i` of row `y` is ink.
  bool AnyInByte(int i, int y) const { return (plane_.row(y)[i] ^ flip_) != 0; }

 private:
  const imaging::Raster& plane_;
  std::uint8_t flip_;
};

Colour ColourAt(const imaging::Raster& page, int x, int y) {
  const std::uint8_t* pixel = page.row(y) + 3 * x;
  return {static_cast<double>(pixel[0]), static_cast<double>(pixel[1]), static_cast<double>(pixel[2])};
}

// Sums colours to a mean.
struct ColourMean {
  Colour sum{};
  int count = 0;
  void Add(const Colour& colour) {
    for (std::size_t k = 0; k < 3; ++k) sum[k] += colour[k];
    ++count;
  }
  Colour Mean() const { return {sum[0] / count, sum[1] / count, sum[2] / count}; }
};

// The unit direction in which `colour` darkens `paper`; false for a colour not darker.
bool HueOf(const Colour& paper, const Colour& colour, Colour& hue) {
  Colour darkening{};
  double length = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    darkening[k] = paper[k] - colour[k];
    length += darkening[k] * darkening[k];
  }
  length = std::sqrt(length);
  if (length < 1.0) return false;
  for (std::size_t k = 0; k < 3; ++k) hue[k] = darkening[k] / length;
  return true;
}

double Cosine(const Colour& a, const Colour& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Calls visit(x, y) for each ink pixel of `bits`, skipping bytes without ink.
template <typename Visit>
void ForEachInk(const imaging::Raster& plane, const InkBits& bits, Visit visit) {
  const int bytes = (plane.width + 7) / 8;
  for (int y = 0; y < plane.height; ++y)
    for (int i = 0; i < bytes; ++i)
      if (bits.AnyInByte(i, y))
        for (int x = 8 * i; x < std::min(plane.width, 8 * i + 8); ++x)
          if (bits.At(x, y)) visit(x, y);
}

}  // namespace

imaging::Raster WritingAmongRemoved(const imaging::Raster& page, const imaging::Raster& removed,
                                    const imaging::Raster& kept) {
  imaging::Raster writing = BlankInkPlane(removed.width, removed.height);
  if (page.bpp != 24 || page.width != removed.width || page.height != removed.height || kept.width != removed.width ||
      kept.height != removed.height)
    return writing;
  const InkBits removedBits(removed);
  const InkBits keptBits(kept);

  ColourMean paperMean;
  for (int y = 0; y < page.height; y += kPaperStep)
    for (int x = 0; x < page.width; x += kPaperStep)
      if (!removedBits.At(x, y) && !keptBits.At(x, y)) paperMean.Add(ColourAt(page, x, y));
  if (paperMean.count < kLeastSample) return writing;
  const Colour paper = paperMean.Mean();

  // The print's colour on removed pixels away from kept ink; the writing's on kept ink
  // beside removed pixels.
  ColourMean printMean;
  ColourMean meetingMean;
  std::vector<std::pair<int, int>> meeting;
  ForEachInk(removed, removedBits, [&](int x, int y) {
    bool nearKept = false;
    for (int d = -kCrossingReach; d <= kCrossingReach; ++d) {
      for (const auto& [u, v] : {std::pair{x + d, y}, std::pair{x, y + d}}) {
        if (!keptBits.At(u, v)) continue;
        nearKept = true;
        meeting.emplace_back(u, v);
      }
    }
    if (!nearKept) printMean.Add(ColourAt(page, x, y));
  });
  Colour print{};
  if (printMean.count < kLeastSample || !HueOf(paper, printMean.Mean(), print)) return writing;
  for (const auto& [x, y] : meeting) {
    Colour hue{};
    const Colour colour = ColourAt(page, x, y);
    if (HueOf(paper, colour, hue) && Cosine(hue, print) < kAlike) meetingMean.Add(colour);
  }
  Colour pen{};
  if (meetingMean.count < kLeastSample || !HueOf(paper, meetingMean.Mean(), pen) || Cosine(pen, print) >= kAlike)
    return writing;

  ForEachInk(removed, removedBits, [&](int x, int y) {
    Colour hue{};
    if (HueOf(paper, ColourAt(page, x, y), hue) && Cosine(hue, pen) > Cosine(hue, print) + kClearMargin)
      writing.row(y)[x >> 3] = static_cast<std::uint8_t>(writing.row(y)[x >> 3] | (0x80 >> (x & 7)));
  });
  return writing;
}

}  // namespace pelorin::scan
