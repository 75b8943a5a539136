#include "ink_components.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "image/raster_access.h"

namespace pelorin::scan {
namespace {

// Joins each row's runs (pixels start to end, end excluded) to the runs of the row
// above that touch them, corners included, keeping each piece's box and area at the
// root of a union-find forest.
class RunLabeller {
 public:
  void BeginRow(std::int32_t y) {
    std::swap(above_, here_);
    here_.clear();
    y_ = y;
    cursor_ = 0;
  }

  void AddRun(std::int32_t start, std::int32_t end) {
    // The runs above are in order, and so are this row's: one that ends before this run
    // can touch none of the later ones either.
    while (cursor_ < above_.size() && above_[cursor_].end < start) ++cursor_;
    std::int32_t label = -1;
    for (std::size_t i = cursor_; i < above_.size() && above_[i].start <= end; ++i) {
      const std::int32_t root = Find(above_[i].label);
      label = label < 0 ? root : Join(label, root);
    }
    if (label < 0) {
      label = static_cast<std::int32_t>(pieces_.size());
      pieces_.push_back({start, end - 1, y_, y_, 0, label});
    }
    Piece& piece = pieces_[static_cast<std::size_t>(label)];
    piece.left = std::min(piece.left, start);
    piece.right = std::max(piece.right, end - 1);
    piece.bottom = y_;
    piece.area += end - start;
    here_.push_back({start, end, label});
  }

  std::vector<InkComponent> Components() const {
    std::vector<InkComponent> components;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      const Piece& piece = pieces_[i];
      if (piece.parent != static_cast<std::int32_t>(i)) continue;
      components.push_back({piece.right - piece.left + 1, piece.bottom - piece.top + 1, piece.area});
    }
    return components;
  }

 private:
  struct Run {
    std::int32_t start;
    std::int32_t end;
    std::int32_t label;
  };
  struct Piece {
    std::int32_t left;
    std::int32_t right;
    std::int32_t top;
    std::int32_t bottom;
    std::int64_t area;
    std::int32_t parent;
  };

  std::int32_t Find(std::int32_t label) {
    while (pieces_[static_cast<std::size_t>(label)].parent != label) {
      Piece& piece = pieces_[static_cast<std::size_t>(label)];
      piece.parent = pieces_[static_cast<std::size_t>(piece.parent)].parent;
      label = piece.parent;
    }
    return label;
  }

  // Both labels are roots; the lower one stays the root and takes the other's measure.
  std::int32_t Join(std::int32_t a, std::int32_t b) {
    if (a == b) return a;
    if (b < a) std::swap(a, b);
    Piece& kept = pieces_[static_cast<std::size_t>(a)];
    Piece& gone = pieces_[static_cast<std::size_t>(b)];
    kept.left = std::min(kept.left, gone.left);
    kept.right = std::max(kept.right, gone.right);
    kept.top = std::min(kept.top, gone.top);
    kept.bottom = std::max(kept.bottom, gone.bottom);
    kept.area += gone.area;
    gone.parent = a;
    return a;
  }

  std::vector<Run> above_;
  std::vector<Run> here_;
  std::vector<Piece> pieces_;
  std::size_t cursor_ = 0;
  std::int32_t y_ = 0;
};

// Eight bytes of a row of bits, the first pixel in the top bit.
std::uint64_t BigEndianWord(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

std::vector<InkComponent> InkComponentsOf(const cv::Mat& ink) {
  CV_Assert(ink.type() == CV_8UC1);
  RunLabeller labeller;
  for (int y = 0; y < ink.rows; ++y) {
    labeller.BeginRow(y);
    const std::uint8_t* row = ink.ptr<std::uint8_t>(y);
    int x = 0;
    while (x < ink.cols) {
      // Paper is skipped eight pixels at a time, as runs of ink are below.
      while (x + 8 <= ink.cols) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + x, sizeof eight);
        if (eight != 0) break;
        x += 8;
      }
      while (x < ink.cols && row[x] == 0) ++x;
      if (x == ink.cols) break;
      const int start = x;
      while (x + 8 <= ink.cols) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + x, sizeof eight);
        if (((eight - 0x0101010101010101ull) & ~eight & 0x8080808080808080ull) != 0) break;  // a zero byte
        x += 8;
      }
      while (x < ink.cols && row[x] != 0) ++x;
      labeller.AddRun(start, x);
    }
  }
  return labeller.Components();
}

std::vector<InkComponent> InkComponentsOf(const imaging::Raster& oneBit) {
  const auto luma = [&](std::size_t index) {
    if (index >= oneBit.palette.size()) return 0.0;
    const imaging::RgbQuad& colour = oneBit.palette[index];
    return 0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue;
  };
  if (oneBit.bpp != 1 || luma(0) == luma(1)) return {};
  const std::uint64_t flip = luma(1) < luma(0) ? 0 : ~0ull;
  const std::size_t rowBytes = (static_cast<std::size_t>(oneBit.width) + 7) / 8;
  const std::size_t words = (rowBytes + 7) / 8;
  // A row's bits copied into whole words, so that the last one is read within bounds;
  // the bits past the row's end are cleared after the flip, as paper.
  std::vector<std::uint8_t> padded(8 * words, 0);
  const std::int32_t tailBits = oneBit.width % 64;
  const std::uint64_t tailMask = tailBits == 0 ? ~0ull : ~0ull << (64 - tailBits);
  RunLabeller labeller;
  for (std::int32_t y = 0; y < oneBit.height; ++y) {
    labeller.BeginRow(y);
    std::memcpy(padded.data(), oneBit.row(y), rowBytes);
    bool inRun = false;
    std::int32_t start = 0;
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t bits = BigEndianWord(padded.data() + 8 * w) ^ flip;
      if (w + 1 == words) bits &= tailMask;
      const auto base = static_cast<std::int32_t>(64 * w);
      int position = 0;
      while (position < 64) {
        // Shifting fills the low end with zeros: paper while looking for ink, ink while
        // looking for the run's end, and so never ends a run nor starts one early.
        if (!inRun) {
          const std::uint64_t rest = bits << position;
          if (rest == 0) break;
          position += std::countl_zero(rest);
          start = base + position;
          inRun = true;
        } else {
          const std::uint64_t rest = ~bits << position;
          if (rest == 0) break;
          position += std::countl_zero(rest);
          labeller.AddRun(start, base + position);
          inRun = false;
        }
      }
    }
    if (inRun) labeller.AddRun(start, oneBit.width);
  }
  return labeller.Components();
}

}  // namespace pelorin::scan
