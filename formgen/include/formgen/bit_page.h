// BitPage: the generator's 1-bit picture, and the layout every writer relies on.
//
// Layout, written down once here:
//   - `height` rows of `stride` bytes, row 0 at the top of the picture, rows stored
//     top to bottom (writers that need bottom-up rows reverse them);
//   - pixel x of a row is the bit with mask (0x80 >> (x % 8)) in byte x / 8, so the
//     leftmost pixel of a byte is its most significant bit;
//   - bit value 1 is black (ink), 0 white (paper);
//   - stride = 4 * ceil(width / 32), the length of a packed DIB row, so a page can be
//     copied into a DIB row for row;
//   - the bits right of the last pixel and the spare bytes at the end of a row are
//     always 0: every operation of this class keeps them so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelorin::formgen {

// The largest side of a page read back from a PBM file or a DIB.
inline constexpr std::int64_t kMaxPageSide = 65535;

class BitPage {
 public:
  // An empty 0 x 0 page.
  BitPage() = default;

  // A white page of `width` x `height` pixels; both must be at least 1 (a smaller
  // value gives an empty 0 x 0 page).
  BitPage(std::int32_t width, std::int32_t height);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t stride() const { return stride_; }
  bool empty() const { return width_ == 0; }

  // The pixel at column x, row y; false outside the page.
  bool Get(std::int32_t x, std::int32_t y) const;

  // Blackens (or whitens) the pixel at column x, row y; does nothing outside the page.
  void Set(std::int32_t x, std::int32_t y, bool black = true);

  // Blackens the pixels of columns x0..x1 and rows y0..y1 (both inclusive), clipped
  // to the page.
  void FillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

  // Row y: `stride` bytes. No bounds check; the caller keeps the padding bits 0.
  std::uint8_t* Row(std::int32_t y) { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(std::int32_t y) const { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }

  // All rows, height * stride bytes.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // Number of black pixels.
  std::int64_t CountBlack() const;

  // Pixelwise operations with a page of the same size (a page of another size is
  // left unchanged by them): this |= other, this &= ~other.
  void Unite(const BitPage& other);
  void Subtract(const BitPage& other);

  // Clears the bits right of the last pixel and the spare bytes of every row: for
  // callers that wrote whole bytes through Row().
  void ClearPadding();

  friend bool operator==(const BitPage&, const BitPage&) = default;

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Bytes per row of a page `width` pixels wide: 4 * ceil(width / 32).
inline std::int32_t PageStride(std::int32_t width) { return ((width + 31) / 32) * 4; }

}  // namespace pelorin::formgen
