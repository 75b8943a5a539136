/*
 * Converts between a BitPage and a packed one-bit DIB in a movable global memory block: header,
 * two palette entries, then pixel rows. Writing uses one fixed layout, black as 1 and rows
 * bottom-up. Reading accepts either row order and either palette polarity, and turns both into the
 * page's own form. The caller owns the handle in both directions; reading locks it for the
 * duration of the call but does not free it.
 */
#include "formgen/dib_handoff.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pelorin::formgen {
namespace {

constexpr std::size_t kHeaderBytes = 40;
// The 40-byte header is followed by two palette entries of 4 bytes each.
constexpr std::size_t kPixelOffset = 48;

void Put32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, 4); }
void Put16(std::uint8_t* at, std::uint16_t value) { std::memcpy(at, &value, 2); }
std::uint32_t Get32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, 4);
  return value;
}
std::uint16_t Get16(const std::uint8_t* at) {
  std::uint16_t value = 0;
  std::memcpy(&value, at, 2);
  return value;
}

}  // namespace

HGLOBAL MakePackedDib(const BitPage& page, std::int32_t dpi) {
  if (page.empty()) return nullptr;
  const std::size_t pixelBytes = page.bytes().size();
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPixelOffset + pixelBytes);
  if (handle == nullptr) return nullptr;
  auto* dib = static_cast<std::uint8_t*>(GlobalLock(handle));
  if (dib == nullptr) {
    GlobalFree(handle);
    return nullptr;
  }
  // The header wants pixels per metre: 300 dpi becomes 11811. A dpi of zero or less is written as
  // 0.
  const auto perMetre = dpi > 0 ? static_cast<std::uint32_t>(std::lround(dpi / 0.0254)) : 0u;
  Put32(dib + 0, kHeaderBytes);
  Put32(dib + 4, static_cast<std::uint32_t>(page.width()));
  Put32(dib + 8, static_cast<std::uint32_t>(page.height()));
  Put16(dib + 12, 1);
  Put16(dib + 14, 1);
  Put32(dib + 16, 0);
  Put32(dib + 20, static_cast<std::uint32_t>(pixelBytes));
  Put32(dib + 24, perMetre);
  Put32(dib + 28, perMetre);
  Put32(dib + 32, 2);
  Put32(dib + 36, 2);
  // Palette entry 0 becomes white; entry 1 stays black because the block was allocated zeroed.
  dib[40] = 255;
  dib[41] = 255;
  dib[42] = 255;
  const auto stride = static_cast<std::size_t>(page.stride());
  // A positive height in the header means bottom-up rows, so page row 0 is stored last.
  for (std::int32_t y = 0; y < page.height(); ++y)
    std::memcpy(dib + kPixelOffset + static_cast<std::size_t>(page.height() - 1 - y) * stride, page.Row(y), stride);
  GlobalUnlock(handle);
  return handle;
}

std::optional<BitPage> PageFromPackedDib(HGLOBAL handle) {
  const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(handle));
  if (dib == nullptr) return std::nullopt;
  // Releases the lock on each of the returns below.
  struct Unlock {
    HGLOBAL handle;
    ~Unlock() { GlobalUnlock(handle); }
  } unlock{handle};

  const std::size_t size = GlobalSize(handle);
  // The size test comes first so that the header and palette reads stay inside the block; it also
  // keeps size - kPixelOffset below from wrapping around.
  if (size < kPixelOffset || Get32(dib) != kHeaderBytes || Get16(dib + 14) != 1 || Get32(dib + 16) != 0) return std::nullopt;
  // Zero stands for the full palette, which is two entries at one bit per pixel. Another count
  // would move the pixels away from kPixelOffset.
  const std::uint32_t colours = Get32(dib + 32);
  if (colours != 0 && colours != 2) return std::nullopt;
  const std::int64_t signedHeight = static_cast<std::int32_t>(Get32(dib + 8));
  const std::int64_t width = std::llabs(static_cast<std::int32_t>(Get32(dib + 4)));
  const std::int64_t height = std::llabs(signedHeight);
  if (width < 1 || height < 1 || width > kMaxPageSide || height > kMaxPageSide) return std::nullopt;

  BitPage page(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  const auto stride = static_cast<std::size_t>(page.stride());
  if (size - kPixelOffset < stride * static_cast<std::size_t>(height)) return std::nullopt;
  const int brightness0 = dib[40] + dib[41] + dib[42];
  const int brightness1 = dib[44] + dib[45] + dib[46];
  const bool zeroIsBlack = brightness0 < brightness1;
  for (std::int32_t y = 0; y < page.height(); ++y) {
    const std::size_t stored = signedHeight > 0 ? static_cast<std::size_t>(page.height() - 1 - y) : static_cast<std::size_t>(y);
    const std::uint8_t* source = dib + kPixelOffset + stored * stride;
    std::uint8_t* row = page.Row(y);
    for (std::size_t k = 0; k < stride; ++k) row[k] = zeroIsBlack ? static_cast<std::uint8_t>(~source[k]) : source[k];
  }
  // Inverting also flips the padding bits, and the source may hold anything there, so they are
  // zeroed to keep CountBlack right.
  page.ClearPadding();
  return page;
}

}  // namespace pelorin::formgen
