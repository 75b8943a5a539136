#include "form_pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pelorin::formpages {
namespace {

// splitmix64: a small generator whose sequence is fixed by its seed alone.
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A value from lo to hi, both inclusive.
  int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }

  // True in `percent` of the calls.
  bool Chance(int percent) { return Between(0, 99) < percent; }

 private:
  std::uint64_t state_;
};

// A picture with row 0 at the top; drawing outside it is clipped.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), black_(static_cast<std::size_t>(width) * height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool At(int x, int y) const { return black_[static_cast<std::size_t>(y) * width_ + x] != 0; }

  void Set(int x, int y) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) black_[static_cast<std::size_t>(y) * width_ + x] = 1;
  }

  // Columns x0..x1 and rows y0..y1, both inclusive.
  void Fill(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y);
  }

  // A straight stroke from (x0, y0) to (x1, y1), `thickness` pixels wide to the right.
  void Stroke(int x0, int y0, int x1, int y1, int thickness) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
      const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
      Fill(x, y, x + thickness - 1, y);
    }
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> black_;
};

// The row of a line's top edge at column x: it starts at `top` at column x0 and moves
// one row down (drift 1) or up (drift -1) every `run` columns.
int LineTop(int top, int x0, int drift, int run, int x) { return top + drift * ((x - x0) / run); }

// A rake: the line from x0 to x1, `thickness` rows deep, and teeth standing on it.
void DrawRake(Canvas& canvas, Sequence& random, bool withTeeth) {
  const int width = canvas.width();
  const int x0 = random.Between(10, width / 4);
  const int x1 = std::min(width - 5, x0 + random.Between(150, width - 40));
  const int top = random.Between(40, canvas.height() - 30);
  const int thickness = random.Between(1, 4);
  const bool sloped = random.Chance(35);
  const int drift = sloped ? (random.Chance(50) ? 1 : -1) : 0;
  const int run = random.Between(60, 400);

  for (int x = x0; x <= x1; ++x) {
    const int y = LineTop(top, x0, drift, run, x);
    canvas.Fill(x, y, x, y + thickness - 1);
  }
  if (!withTeeth) return;

  const int pitch = random.Between(12, 40);
  const int toothHeight = random.Between(6, 25);
  const int toothWidth = random.Between(1, 3);
  for (int x = x0 + random.Between(0, pitch); x + toothWidth - 1 <= x1; x += pitch) {
    if (random.Chance(6)) continue;
    const int height = toothHeight + (random.Chance(10) ? random.Between(-4, 4) : 0);
    const int y = LineTop(top, x0, drift, run, x);
    canvas.Fill(x, y - height, x + toothWidth - 1, y - 1);

    // A character in the box this tooth closes: strokes that may cross the line.
    if (random.Chance(55)) {
      const int cx = x + random.Between(2, std::max(2, pitch - 4));
      const int strokeWidth = random.Between(1, 3);
      const int yTop = y - random.Between(4, toothHeight + 6);
      const int yBottom = y + thickness + random.Between(-thickness, 8);
      canvas.Stroke(cx, yTop, cx + random.Between(-6, 6), yBottom, strokeWidth);
      if (random.Chance(40)) canvas.Stroke(cx - 3, yTop + 2, cx + random.Between(2, 8), yTop + 2, 1);
    }
  }
}

void DrawNoise(Canvas& canvas, Sequence& random) {
  const int specks = canvas.width() * canvas.height() / 1500;
  for (int i = 0; i < specks; ++i) {
    const int x = random.Between(0, canvas.width() - 1);
    const int y = random.Between(0, canvas.height() - 1);
    if (random.Chance(80)) {
      canvas.Set(x, y);
    } else {
      canvas.Fill(x, y, x + random.Between(0, 3), y + random.Between(0, 2));
    }
  }
}

void WriteUint32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> PackDib(const Canvas& canvas, Sequence& random) {
  const int width = canvas.width();
  const int height = canvas.height();
  const int stride = (width + 31) / 32 * 4;
  const bool paletteZeroBlack = random.Chance(25);
  const bool junkInPadding = random.Chance(30);

  std::vector<std::uint8_t> dib(48 + static_cast<std::size_t>(stride) * height, 0);
  WriteUint32(&dib[0], 40);
  WriteUint32(&dib[4], static_cast<std::uint32_t>(width));
  WriteUint32(&dib[8], static_cast<std::uint32_t>(height));
  dib[12] = 1;
  dib[14] = 1;
  WriteUint32(&dib[20], static_cast<std::uint32_t>(stride * height));
  WriteUint32(&dib[32], 2);
  const std::uint8_t paletteWhite[4] = {255, 255, 255, 0};
  const std::uint8_t paletteBlack[4] = {0, 0, 0, 0};
  std::memcpy(&dib[40], paletteZeroBlack ? paletteBlack : paletteWhite, 4);
  std::memcpy(&dib[44], paletteZeroBlack ? paletteWhite : paletteBlack, 4);

  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &dib[48 + static_cast<std::size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      if (canvas.At(x, y) != paletteZeroBlack) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    if (junkInPadding) {
      for (int x = width; x < stride * 8; ++x) {
        if (random.Chance(50)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return dib;
}

}  // namespace

std::vector<std::uint8_t> FormPageDib(int index) {
  Sequence random(0x5045'4C4F'5249'4E00ull + static_cast<std::uint64_t>(index));
  Canvas canvas(random.Between(960, 1023), random.Between(380, 420));

  const int rakes = random.Between(2, 6);
  for (int i = 0; i < rakes; ++i) DrawRake(canvas, random, true);
  const int plainLines = random.Between(0, 3);
  for (int i = 0; i < plainLines; ++i) DrawRake(canvas, random, false);
  DrawNoise(canvas, random);
  return PackDib(canvas, random);
}

}  // namespace pelorin::formpages
