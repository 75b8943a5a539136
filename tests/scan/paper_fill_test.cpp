// Filling removed pixels with the paper around them: the tint a removed pixel takes on
// pages wider and taller than the fill's boxes, the wider windows and the page's paper
// where ink leaves none near, and each depth's way of storing the colour.
#include "paper_fill.h"

#include <gtest/gtest.h>

#include <functional>

#include <opencv2/imgproc.hpp>

#include "grey_page.h"
#include "image/raster_access.h"

namespace pelorin::scan {
namespace {

using Colour = cv::Vec3b;  // blue, green, red
using Tint = std::function<Colour(int x, int y)>;

const Colour kInk{40, 30, 30};
const Colour kCream{170, 215, 235};
const Colour kWhite{255, 255, 255};
const Colour kPale{230, 200, 180};

enum class Kind { kColour, kColourWithAlpha, kGreyReversedPalette, kColourPalette, kOneBit };

std::uint8_t Luma(const Colour& c) {
  return cv::saturate_cast<std::uint8_t>(0.114 * c[0] + 0.587 * c[1] + 0.299 * c[2]);
}

imaging::RgbQuad Entry(int blue, int green, int red) {
  return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(red), 0};
}

// Sixteen entries, the ink and the papers among them.
std::vector<imaging::RgbQuad> ColourPalette() {
  std::vector<imaging::RgbQuad> palette;
  for (const Colour& c : {kInk, kCream, kPale, kWhite}) palette.push_back(Entry(c[0], c[1], c[2]));
  for (int i = 0; palette.size() < 16; ++i) palette.push_back(Entry(i * 19, 250 - i * 17, i * 7));
  return palette;
}

int Nearest(const std::vector<imaging::RgbQuad>& palette, const Colour& c) {
  const auto distance = [&](const imaging::RgbQuad& e) {
    return (e.blue - c[0]) * (e.blue - c[0]) + (e.green - c[1]) * (e.green - c[1]) + (e.red - c[2]) * (e.red - c[2]);
  };
  return static_cast<int>(std::min_element(palette.begin(), palette.end(),
                                           [&](const auto& a, const auto& b) { return distance(a) < distance(b); }) -
                          palette.begin());
}

// A page of `kind` showing `ink` (255 set) in kInk on paper tinted by `tint`.
imaging::Raster PageOf(Kind kind, const cv::Mat& ink, const Tint& tint) {
  imaging::Raster page;
  page.width = ink.cols;
  page.height = ink.rows;
  page.bpp = kind == Kind::kColour || kind == Kind::kColourWithAlpha ? 24
             : kind == Kind::kGreyReversedPalette                    ? 8
             : kind == Kind::kColourPalette                          ? 4
                                                                     : 1;
  page.xdpi = page.ydpi = 200;
  if (kind == Kind::kGreyReversedPalette)
    for (int i = 255; i >= 0; --i) page.palette.push_back(Entry(i, i, i));
  if (kind == Kind::kColourPalette) page.palette = ColourPalette();
  if (kind == Kind::kOneBit) page.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  page.pixels.assign(static_cast<std::size_t>(page.stride() * page.height), 0);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const Colour c = ink.at<std::uint8_t>(y, x) != 0 ? kInk : tint(x, y);
      if (page.bpp == 24)
        imaging::SetPixelColour(page, x, y, c[2], c[1], c[0]);
      else if (kind == Kind::kGreyReversedPalette)
        imaging::SetPixelIndex(page, x, y, static_cast<std::uint8_t>(255 - Luma(c)));
      else
        imaging::SetPixelIndex(page, x, y, static_cast<std::uint8_t>(Nearest(page.palette, c)));
    }
  if (kind == Kind::kColourWithAlpha) {
    page.alpha.resize(static_cast<std::size_t>(page.width) * page.height);
    for (std::size_t i = 0; i < page.alpha.size(); ++i) page.alpha[i] = static_cast<std::uint8_t>(i * 7 % 256);
  }
  return page;
}

Colour ColourAt(const imaging::Raster& page, int x, int y) {
  const imaging::RgbQuad c = imaging::PixelColour(page, x, y);
  return {c.blue, c.green, c.red};
}

// A 1-bit plane with its ink at bit value 0, as some files store it.
imaging::Raster Reversed(imaging::Raster plane) {
  plane.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  for (std::uint8_t& byte : plane.pixels) byte = static_cast<std::uint8_t>(~byte);
  return plane;
}

// Every pixel that is not removed is the page's own.
void ExpectOnlyRemovedChanged(const imaging::Raster& page, const imaging::Raster& filled, const cv::Mat& removed) {
  ASSERT_EQ(filled.bpp, page.bpp);
  EXPECT_EQ(filled.palette, page.palette);
  EXPECT_EQ(filled.alpha, page.alpha);
  EXPECT_EQ(filled.xdpi, page.xdpi);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      if (removed.at<std::uint8_t>(y, x) != 0) continue;
      ASSERT_EQ(ColourAt(filled, x, y), ColourAt(page, x, y)) << x << "," << y;
    }
}

TEST(PaperFill, ARemovedPixelTakesTheTintAroundItAnywhereOnALargePage) {
  // Blue changes across the page and green down it, so that sums taken at the wrong
  // place or in the wrong channel show; the page holds several of the fill's boxes
  // each way. Two combs (base line and teeth) are removed; a pen stroke that crosses
  // one is kept, and its ink stays out of the paper around it.
  const cv::Size size(420, 300);
  const Tint gradient = [](int x, int y) {
    return Colour(static_cast<std::uint8_t>(120 + x / 4), static_cast<std::uint8_t>(150 + y / 4), 200);
  };
  cv::Mat removed = cv::Mat::zeros(size, CV_8UC1);
  for (const int line : {62, 200}) {
    removed(cv::Rect(10, line, 400, 3)) = 255;
    for (int x = 10; x + 3 <= 410; x += 37) removed(cv::Rect(x, line - 20, 3, 20)) = 255;
  }
  cv::Mat pen = cv::Mat::zeros(size, CV_8UC1);
  cv::line(pen, {90, 20}, {130, 110}, 255, 4);
  const cv::Mat ink = removed | pen;
  removed &= ~pen;
  for (const Kind kind : {Kind::kColour, Kind::kColourWithAlpha, Kind::kGreyReversedPalette}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const imaging::Raster page = PageOf(kind, ink, gradient);
    const imaging::Raster filled = FillWithPaper(page, PackInk(removed), PackInk(ink));
    ExpectOnlyRemovedChanged(page, filled, removed);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        if (removed.at<std::uint8_t>(y, x) == 0) continue;
        const Colour got = ColourAt(filled, x, y);
        const Colour tint = kind == Kind::kGreyReversedPalette ? Colour::all(Luma(gradient(x, y))) : gradient(x, y);
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(got[c], tint[c], 2) << x << "," << y << " channel " << c;
      }
  }
}

// A drawing on a page cream left of a column and pale right of it: ink, the pixels of
// it removed, and the colour they must take on a colour page.
struct FarCase {
  const char* name;
  cv::Size size;
  int creamUntil;
  cv::Rect ink;
  cv::Rect removed;
  Colour expected;
};

TEST(PaperFill, WhereInkLeavesNoPaperNearAWiderWindowThenThePageThenWhiteGiveTheColour) {
  const std::vector<FarCase> cases = {
      // The first window (15) holds only ink; the second (45) reaches the cream, and
      // the page's paper as a whole is paler.
      {"inside a block of ink", {200, 150}, 130, {60, 50, 40, 40}, {78, 68, 4, 4}, kCream},
      // No window reaches paper; the page has some, right of the block.
      {"inside a page-high block", {400, 300}, 400, {0, 0, 300, 300}, {100, 150, 3, 1}, kCream},
      {"on a page without paper", {90, 70}, 90, {0, 0, 90, 70}, {10, 30, 70, 2}, kWhite},
  };
  for (const FarCase& c : cases)
    for (const Kind kind : {Kind::kColour, Kind::kColourPalette, Kind::kOneBit}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", kind " << static_cast<int>(kind));
      cv::Mat ink = cv::Mat::zeros(c.size, CV_8UC1);
      ink(c.ink) = 255;
      cv::Mat removed = cv::Mat::zeros(c.size, CV_8UC1);
      removed(c.removed) = 255;
      const imaging::Raster page = PageOf(kind, ink, [&](int x, int) { return x < c.creamUntil ? kCream : kPale; });
      const imaging::Raster filled = FillWithPaper(page, Reversed(PackInk(removed)), Reversed(PackInk(ink)));
      ExpectOnlyRemovedChanged(page, filled, removed);
      // A one-bit page stores the cream as the nearer of white and black.
      const Colour expected = kind == Kind::kOneBit ? kWhite : c.expected;
      for (int y = c.removed.y; y < c.removed.br().y; ++y)
        for (int x = c.removed.x; x < c.removed.br().x; ++x)
          ASSERT_EQ(ColourAt(filled, x, y), expected) << x << "," << y;
    }
}

TEST(PaperFill, TinyPagesAreFilledAtEveryWidth) {
  // The first column is a removed line; beside it the ink's grown edge, then paper
  // from the third column on.
  for (const int width : {1, 2, 3, 7, 8, 9, 17})
    for (const int height : {1, 2})
      for (const Kind kind : {Kind::kColour, Kind::kGreyReversedPalette, Kind::kColourPalette, Kind::kOneBit}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height << ", kind " << static_cast<int>(kind));
        cv::Mat ink = cv::Mat::zeros(height, width, CV_8UC1);
        ink.col(0) = 255;
        const imaging::Raster page = PageOf(kind, ink, [](int, int) { return kCream; });
        const imaging::Raster filled = FillWithPaper(page, PackInk(ink), PackInk(ink));
        ExpectOnlyRemovedChanged(page, filled, ink);
        const Colour paper = width > 2 ? ColourAt(page, width - 1, 0) : kWhite;
        const Colour stored = kind == Kind::kGreyReversedPalette ? Colour::all(Luma(paper)) : paper;
        for (int y = 0; y < height; ++y) ASSERT_EQ(ColourAt(filled, 0, y), kind == Kind::kOneBit ? kWhite : stored);
      }
}

}  // namespace
}  // namespace pelorin::scan
