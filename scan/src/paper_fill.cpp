#include "paper_fill.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "grey_page.h"
#include "image/raster_access.h"

namespace pelorin::scan {
namespace {

// Window sides, in pixels, tried in turn until a window holds paper. Most removed
// pixels find paper in the first.
constexpr std::array<int, 3> kWindows = {15, 45, 135};
// The removed pixels are worked through in boxes of at most kBoxRows rows: each the
// bounds of the removed pixels in rows near enough that their first windows overlap.
// Removed pixels lie in thin lines and short teeth, so a box stays close to them and
// its sums for the first window, which cover the box and that window's reach around
// it, stay small. The wider windows' sums, with the widest window's reach, are made
// only for a kBoxRows-wide part of a box with a pixel the first window leaves without
// paper.
constexpr int kBoxRows = 64;

cv::Rect Grown(const cv::Rect& area, int by) {
  return {area.x - by, area.y - by, area.width + 2 * by, area.height + 2 * by};
}

// Whether the page's tones are one grey level a pixel: an indexed page whose palette
// entries are all grey. Other pages are read as blue, green and red.
bool IsGrey(const imaging::Raster& page) {
  return page.bpp != 24 && std::all_of(page.palette.begin(), page.palette.end(), [](const imaging::RgbQuad& c) {
           return c.red == c.green && c.green == c.blue;
         });
}

// The tones of `page` within `area`: grey levels (CV_8UC1) when `grey`, else blue,
// green and red (CV_8UC3). A 24-bit page's are a view of its pixels.
cv::Mat TonesIn(const imaging::Raster& page, const cv::Rect& area, bool grey) {
  if (page.bpp == 24)
    return cv::Mat(page.height, page.width, CV_8UC3, const_cast<std::uint8_t*>(page.pixels.data()),
                   static_cast<std::size_t>(page.stride()))(area);
  if (page.bpp == 8 && grey) {
    std::array<std::uint8_t, 256> levels{};
    for (std::size_t i = 0; i < page.palette.size() && i < levels.size(); ++i) levels[i] = page.palette[i].red;
    const cv::Mat indices(page.height, page.width, CV_8UC1, const_cast<std::uint8_t*>(page.pixels.data()),
                          static_cast<std::size_t>(page.stride()));
    cv::Mat tones;
    cv::LUT(indices(area), cv::Mat(1, static_cast<int>(levels.size()), CV_8UC1, levels.data()), tones);
    return tones;
  }
  cv::Mat tones(area.size(), grey ? CV_8UC1 : CV_8UC3);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const imaging::RgbQuad c = imaging::PixelColour(page, area.x + x, area.y + y);
      if (grey)
        tones.at<std::uint8_t>(y, x) = c.red;
      else
        tones.at<cv::Vec3b>(y, x) = {c.blue, c.green, c.red};
    }
  return tones;
}

// 1 where a pixel of `area` is paper: neither ink nor beside ink, 0 elsewhere.
cv::Mat PaperIn(const imaging::Raster& ink, const cv::Rect& area) {
  const cv::Rect around = Grown(area, 1) & cv::Rect(0, 0, ink.width, ink.height);
  cv::Mat grownInk;
  cv::dilate(InkOf(ink, around), grownInk, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
  cv::Mat paper;
  cv::threshold(grownInk(area - around.tl()), paper, 0, 1, cv::THRESH_BINARY_INV);
  return paper;
}

// The mean colour (blue, green, red) of `count` pixels whose tones, in `channels`
// channels (one for grey), add up to `sums`.
cv::Vec3b MeanColour(const cv::Scalar& sums, int channels, double count) {
  const double scale = 1.0 / count;
  cv::Vec3b colour;
  for (int c = 0; c < 3; ++c) colour[c] = cv::saturate_cast<std::uint8_t>(sums[channels == 1 ? 0 : c] * scale);
  return colour;
}

// Each pixel's tones where it is paper (0 elsewhere) and its paper flag (0 or 1), in
// one matrix of kTones + 1 channels, so that one integral sums them all.
template <int kTones>
cv::Mat PaperTonesAndCount(const cv::Mat& tones, const cv::Mat& paper) {
  cv::Mat counted(tones.size(), CV_8UC(kTones + 1));
  for (int y = 0; y < tones.rows; ++y) {
    const std::uint8_t* tone = tones.ptr<std::uint8_t>(y);
    const std::uint8_t* isPaper = paper.ptr<std::uint8_t>(y);
    std::uint8_t* out = counted.ptr<std::uint8_t>(y);
    if constexpr (kTones == 3) {
      // A pixel's four bytes as one word: its tones, each kept or cleared at once, and
      // its flag on top. The last pixel of a row is read alone: its fourth byte may lie
      // past the matrix.
      for (int x = 0; x + 1 < tones.cols; ++x) {
        std::uint32_t word = 0;
        std::memcpy(&word, tone + 3 * x, 3 + 1);
        word = (word & 0x00FFFFFFu * isPaper[x]) | static_cast<std::uint32_t>(isPaper[x]) << 24;
        std::memcpy(out + 4 * x, &word, sizeof word);
      }
    }
    for (int x = kTones == 3 ? std::max(tones.cols - 1, 0) : 0; x < tones.cols; ++x) {
      const auto keep = static_cast<std::uint8_t>(-isPaper[x]);
      for (int c = 0; c < kTones; ++c) out[(kTones + 1) * x + c] = tone[kTones * x + c] & keep;
      out[(kTones + 1) * x + kTones] = isPaper[x];
    }
  }
  return counted;
}

// The paper of one area of the page, summed so that the mean paper tone in any window
// inside the area costs four look-ups a channel.
class PaperSums {
 public:
  // `tones` of the area (CV_8UC1 or CV_8UC3), `paper` its plane of paper flags (0 or 1).
  PaperSums(const cv::Mat& tones, const cv::Mat& paper) : tones_(tones.channels()) {
    cv::integral(tones_ == 1 ? PaperTonesAndCount<1>(tones, paper) : PaperTonesAndCount<3>(tones, paper), sums_,
                 CV_32S);
  }

  // The mean paper colour (blue, green, red) in the first of the windows `sides`,
  // centred on `at` and cut at the area's edges, that holds paper; none when none does.
  std::optional<cv::Vec3b> MeanAround(const cv::Point& at, std::span<const int> sides) const {
    for (const int side : sides) {
      const int half = side / 2;
      const cv::Rect window =
          cv::Rect(at.x - half, at.y - half, side, side) & cv::Rect(0, 0, sums_.cols - 1, sums_.rows - 1);
      const int count = Sum(window, tones_);
      if (count == 0) continue;
      cv::Scalar sums;
      for (int c = 0; c < tones_; ++c) sums[c] = Sum(window, c);
      return MeanColour(sums, tones_, count);
    }
    return std::nullopt;
  }

 private:
  int Sum(const cv::Rect& window, int channel) const {
    const int step = tones_ + 1;
    const int* top = sums_.ptr<int>(window.y);
    const int* bottom = sums_.ptr<int>(window.y + window.height);
    const int left = window.x * step + channel;
    const int right = (window.x + window.width) * step + channel;
    return bottom[right] - bottom[left] - top[right] + top[left];
  }

  int tones_;      // channels of tone: 1 or 3
  cv::Mat sums_;   // CV_32SC(tones_ + 1): the paper's tones, then its count
};

// The mean colour of the whole page's paper, or white when the page has none.
cv::Vec3b PagePaper(const imaging::Raster& page, const imaging::Raster& ink, bool grey) {
  cv::Scalar sums;
  std::int64_t count = 0;
  for (int y = 0; y < page.height; y += kBoxRows) {
    const cv::Rect band = cv::Rect(0, y, page.width, kBoxRows) & cv::Rect(0, 0, page.width, page.height);
    const cv::Mat tones = TonesIn(page, band, grey);
    const cv::Mat paper = PaperIn(ink, band);
    cv::Mat paperTones = cv::Mat::zeros(tones.size(), tones.type());
    tones.copyTo(paperTones, paper);
    sums += cv::sum(paperTones);
    count += cv::countNonZero(paper);
  }
  if (count == 0) return {255, 255, 255};
  return MeanColour(sums, grey ? 1 : 3, static_cast<double>(count));
}

// Stores colours (blue, green, red) into a page: as they are in a 24-bit page, else as
// the nearest palette entry, each colour's entry found once.
class ColourWriter {
 public:
  explicit ColourWriter(imaging::Raster& page) : page_(page) {}

  void Write(std::int32_t x, std::int32_t y, const cv::Vec3b& colour) {
    if (page_.bpp == 24) {
      imaging::SetPixelColour(page_, x, y, colour[2], colour[1], colour[0]);
      return;
    }
    const std::uint32_t key = colour[0] | colour[1] << 8 | colour[2] << 16;
    auto [entry, fresh] = entries_.try_emplace(key, 0);
    if (fresh) entry->second = NearestEntry(colour);
    imaging::SetPixelIndex(page_, x, y, entry->second);
  }

 private:
  std::uint8_t NearestEntry(const cv::Vec3b& colour) const {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < page_.palette.size(); ++i) {
      const int db = page_.palette[i].blue - colour[0];
      const int dg = page_.palette[i].green - colour[1];
      const int dr = page_.palette[i].red - colour[2];
      const int distance = db * db + dg * dg + dr * dr;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(i);
      }
    }
    return static_cast<std::uint8_t>(best);
  }

  imaging::Raster& page_;
  std::unordered_map<std::uint32_t, std::uint8_t> entries_;
};

// The pixels set in a 1-bit plane (read with its own polarity), row by row: the
// bytes each row's set pixels lie in, found by one look at the packed bits.
class SetPixels {
 public:
  explicit SetPixels(const imaging::Raster& plane)
      : plane_(plane),
        flip_(imaging::InkBitValue(plane) == 1 ? 0x00 : 0xFF),
        rowBytes_((plane.width + 7) / 8),
        lastMask_(static_cast<std::uint8_t>(0xFF00 >> (plane.width - 8 * (rowBytes_ - 1)))),
        spans_(static_cast<std::size_t>(plane.height)) {
    // Eight bytes at a time while they are all clear.
    const std::uint64_t flipWord = flip_ == 0 ? 0 : ~std::uint64_t{0};
    const auto clear = [&](const std::uint8_t* bytes) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes, sizeof word);
      return (word ^ flipWord) == 0;
    };
    for (std::int32_t y = 0; y < plane.height; ++y) {
      const std::uint8_t* row = plane.row(y);
      std::int32_t first = 0;
      while (first + 8 < rowBytes_ && clear(row + first)) first += 8;
      while (first < rowBytes_ && Bits(y, first) == 0) ++first;
      if (first == rowBytes_) continue;
      std::int32_t end = rowBytes_;
      if (Bits(y, end - 1) == 0) {
        --end;
        while (end - 8 >= first && clear(row + end - 8)) end -= 8;
        while (Bits(y, end - 1) == 0) --end;
      }
      spans_[static_cast<std::size_t>(y)] = {first, end};
    }
  }

  // Boxes that together hold every set pixel, each of at most `rows` rows, each the
  // bounds (to the byte) of the set pixels in rows no more than `gap` rows apart.
  std::vector<cv::Rect> Boxes(int rows, int gap) const {
    std::vector<cv::Rect> boxes;
    int lastRow = 0;
    for (std::int32_t y = 0; y < plane_.height; ++y) {
      const auto [first, end] = spans_[static_cast<std::size_t>(y)];
      if (first == end) continue;
      const cv::Rect span(8 * first, y, std::min(8 * end, plane_.width) - 8 * first, 1);
      if (boxes.empty() || y - lastRow > gap || y - boxes.back().y >= rows)
        boxes.push_back(span);
      else
        boxes.back() |= span;
      lastRow = y;
    }
    return boxes;
  }

  // Calls visit(x, y) for each set pixel in the rows of `box`, one of Boxes().
  template <typename Visit>
  void ForEachIn(const cv::Rect& box, Visit visit) const {
    for (std::int32_t y = box.y; y < box.y + box.height; ++y) {
      const auto [first, end] = spans_[static_cast<std::size_t>(y)];
      for (std::int32_t i = first; i < end; ++i)
        for (unsigned bits = Bits(y, i); bits != 0; bits &= bits - 1) visit(8 * i + 7 - std::countr_zero(bits), y);
    }
  }

 private:
  unsigned Bits(std::int32_t y, std::int32_t i) const {
    return (plane_.row(y)[i] ^ flip_) & (i + 1 == rowBytes_ ? lastMask_ : 0xFF);
  }

  const imaging::Raster& plane_;
  std::uint8_t flip_;
  std::int32_t rowBytes_;
  std::uint8_t lastMask_;
  std::vector<std::pair<std::int32_t, std::int32_t>> spans_;  // [first, end) bytes; equal when none
};

}  // namespace

imaging::Raster FillWithPaper(const imaging::Raster& page, const imaging::Raster& removed, const imaging::Raster& ink) {
  imaging::Raster filled = page;
  if (page.empty()) return filled;
  const bool grey = IsGrey(page);
  const cv::Rect whole(0, 0, page.width, page.height);
  // The paper's sums for windows up to `side` around the pixels of `box`, and where
  // they start on the page.
  const auto sums = [&](const cv::Rect& box, int side) {
    const cv::Rect area = Grown(box, side / 2) & whole;
    return std::pair{PaperSums(TonesIn(page, area, grey), PaperIn(ink, area)), area.tl()};
  };
  const std::span<const int> first(kWindows.data(), 1);
  const std::span<const int> wider(kWindows.data() + 1, kWindows.size() - 1);
  ColourWriter writer(filled);
  std::optional<cv::Vec3b> pagePaper;
  const SetPixels todo(removed);
  for (const cv::Rect& box : todo.Boxes(kBoxRows, first.back() - 1)) {
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const auto nearSums = sums(box, first.back());
    const PaperSums& near = nearSums.first;
    const cv::Point nearOrigin = nearSums.second;
    std::vector<std::optional<std::pair<PaperSums, cv::Point>>> far((page.width + kBoxRows - 1) / kBoxRows);
    todo.ForEachIn(box, [&](std::int32_t x, std::int32_t y) {
      const cv::Point at(x, y);
      std::optional<cv::Vec3b> colour = near.MeanAround(at - nearOrigin, first);
      if (!colour) {
        auto& part = far[static_cast<std::size_t>(x / kBoxRows)];
        if (!part) part = sums(cv::Rect(x / kBoxRows * kBoxRows, box.y, kBoxRows, box.height) & box, wider.back());
        colour = part->first.MeanAround(at - part->second, wider);
      }
      if (!colour) {
        if (!pagePaper) pagePaper = PagePaper(page, ink, grey);
        colour = pagePaper;
      }
      writer.Write(x, y, *colour);
    });
  }
  return filled;
}

}  // namespace pelorin::scan
