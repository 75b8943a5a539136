/*
 * Decodes raw bitmap bytes into QImages in two steps. ReadLayout checks the header, the masks and
 * the colour table and sums them up in a DibLayout; ReadPixels relies on those checks, tests that
 * the rows are long enough and converts them. Rows given apart from the header and rows packed
 * behind it share this path, the packed ones being found through infoSize. The old monochrome
 * bitmaps have a header of their own and are read without a layout. A refusal at any step comes
 * out as a null image.
 */
#include "image/qt/internal/dib_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "image/qt/internal/record_reader.h"
#include "image/raster.h"

namespace pelorin::imaging::metafile {
namespace {

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;

// The height is kept positive, with its sign in the header moved to topDown. Masks stay zero and
// the palette empty for depths that do not use them.
struct DibLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bpp = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha for 16 and 32 bits
  std::vector<QRgb> palette;             // for 1 to 8 bits
  std::size_t infoSize = 0;              // header, masks and colour table together
};

// A channel taken out of a pixel by its mask and widened to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no lowest set bit: the shift would be 32, which is undefined for a 32-bit
  // value.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  // Scales so that a full channel gives 255: for mask 0x7C00 the shift is 10 and max is 31, so a
  // value of 16 becomes 16 * 255 / 31 = 131. The product needs 64 bits because a wide mask times
  // 255 overflows 32.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 / max);
}

std::optional<DibLayout> ReadLayout(const RecordReader& info, DibColors colors, bool keepAlpha) {
  DibLayout layout;
  const std::size_t headerSize = info.U32(0);
  std::uint32_t compression = kCompressionRgb;
  std::uint64_t tableCount = 0;
  std::size_t entrySize = colors == DibColors::kPaletteIndex ? 2 : 4;
  if (headerSize == kCoreHeaderSize && info.Has(0, kCoreHeaderSize)) {
    layout.width = info.U16(4);
    layout.height = info.U16(6);
    layout.bpp = info.U16(10);
    if (colors == DibColors::kRgb) entrySize = 3;
  } else if (headerSize >= kInfoHeaderSize && info.Has(0, headerSize)) {
    layout.width = info.S32(4);
    const std::int64_t height = info.S32(8);
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.bpp = info.U16(14);
    compression = info.U32(16);
    tableCount = info.U32(32);
  } else {
    return std::nullopt;
  }
  if (layout.width <= 0 || layout.height <= 0 || layout.width > kMaxDimension || layout.height > kMaxDimension ||
      layout.width * layout.height > kMaxPixelCount)
    return std::nullopt;
  const int bpp = layout.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;

  std::size_t tableOffset = headerSize;
  if (compression == kCompressionBitFields || compression == kCompressionAlphaBitFields) {
    if (bpp != 16 && bpp != 32) return std::nullopt;
    const std::size_t maskCount = compression == kCompressionAlphaBitFields ? 4 : 3;
    std::size_t maskOffset = kInfoHeaderSize;
    // Three masks after a 40-byte header: 40 is less than 40 + 12 = 52, so they follow it at 40
    // and the table starts at 52. In a header of 52 bytes or more they lie inside, at 40, and the
    // table starts right after the header.
    if (headerSize < kInfoHeaderSize + 4 * maskCount) {
      maskOffset = headerSize;
      tableOffset = headerSize + 4 * maskCount;
    }
    if (!info.Has(maskOffset, maskCount, 4)) return std::nullopt;
    for (std::size_t i = 0; i < maskCount; ++i) layout.masks[i] = info.U32(maskOffset + 4 * i);
    if (!keepAlpha) layout.masks[3] = 0;
  } else if (compression == kCompressionRgb) {
    if (bpp == 16) layout.masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (bpp == 32) layout.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, keepAlpha ? 0xFF000000u : 0};
  } else {
    return std::nullopt;
  }

  if (bpp <= 8) {
    const std::uint64_t full = std::uint64_t{1} << bpp;
    if (tableCount == 0) tableCount = full;
    // The whole declared table has to be there, even entries past 2^bpp that are not used, because
    // infoSize counts them too.
    if (!info.Has(tableOffset, static_cast<std::size_t>(tableCount), entrySize)) return std::nullopt;
    const std::size_t used = static_cast<std::size_t>(std::min(tableCount, full));
    // Filled to 256 whatever the depth, so a pixel index past a short table finds black: with 10
    // entries at 8 bits, index 200 does.
    layout.palette.assign(256, qRgb(0, 0, 0));
    for (std::size_t i = 0; i < used; ++i) {
      const std::size_t at = tableOffset + i * entrySize;
      if (colors == DibColors::kPaletteIndex) {
        const int grey = info.U16(at) & 0xFF;
        layout.palette[i] = qRgb(grey, grey, grey);
      } else {
        layout.palette[i] = qRgb(info.U8(at + 2), info.U8(at + 1), info.U8(at));
      }
    }
  } else if (!info.Has(tableOffset, static_cast<std::size_t>(tableCount), entrySize)) {
    // Above 8 bits the table is not needed for decoding, so one that does not fit is left out of
    // infoSize instead of refusing the bitmap.
    tableCount = 0;
  }
  layout.infoSize = tableOffset + static_cast<std::size_t>(tableCount) * entrySize;
  return layout;
}

QImage ReadPixels(const DibLayout& layout, std::span<const std::uint8_t> bits) {
  const std::int64_t stride = RowStride(layout.width, layout.bpp);
  // One test for the whole block keeps the row pointers below inside bits; surplus bytes are
  // ignored.
  if (static_cast<std::uint64_t>(stride * layout.height) > bits.size()) return {};
  const int width = static_cast<int>(layout.width);
  const int height = static_cast<int>(layout.height);
  const bool alpha = layout.masks[3] != 0;
  QImage image(width, height,
               layout.bpp <= 8 ? QImage::Format_Indexed8
                               : (alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32));
  if (image.isNull()) return {};
  if (layout.bpp <= 8) image.setColorTable(QList<QRgb>(layout.palette.begin(), layout.palette.end()));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = bits.data() + (layout.topDown ? y : height - 1 - y) * stride;
    uchar* dst = image.scanLine(y);
    auto* dst32 = reinterpret_cast<QRgb*>(dst);
    switch (layout.bpp) {
      case 1:
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        for (int x = 0; x < width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        for (int x = 0; x < width; ++x) dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        break;
      case 8: std::copy(src, src + width, dst); break;
      case 24:
        for (int x = 0; x < width; ++x) dst32[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      // 16 and 32 bits: bytes are joined lowest first, so 1F 7C gives 0x7C1F, which under the
      // default 16-bit masks is full red and blue without green.
      default: {
        const int bytes = layout.bpp / 8;
        for (int x = 0; x < width; ++x) {
          std::uint32_t pixel = 0;
          for (int b = 0; b < bytes; ++b) pixel |= static_cast<std::uint32_t>(src[bytes * x + b]) << (8 * b);
          const std::uint32_t r = Channel(pixel, layout.masks[0]);
          const std::uint32_t g = Channel(pixel, layout.masks[1]);
          const std::uint32_t b = Channel(pixel, layout.masks[2]);
          if (alpha) {
            const std::uint32_t a = Channel(pixel, layout.masks[3]);
            // Stored colours are taken as already multiplied by alpha. The clamp keeps them within
            // what the premultiplied format allows: red 200 with alpha 128 becomes 128.
            dst32[x] = qRgba(std::min(r, a), std::min(g, a), std::min(b, a), a);
          } else {
            dst32[x] = qRgb(r, g, b);
          }
        }
        break;
      }
    }
  }
  return image;
}

}  // namespace

QImage ImageFromDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DibColors colors,
                    bool keepAlpha) {
  const std::optional<DibLayout> layout = ReadLayout(RecordReader(info), colors, keepAlpha);
  if (!layout) return {};
  return ReadPixels(*layout, bits);
}

bool DibIsBottomUp(std::span<const std::uint8_t> info) {
  const RecordReader reader(info);
  // A core header stores an unsigned height and so has no top-down form; its bytes at 8 are not a
  // height.
  return reader.U32(0) == kCoreHeaderSize || reader.S32(8) > 0;
}

QImage ImageFromPackedDib(std::span<const std::uint8_t> packed, DibColors colors) {
  const std::optional<DibLayout> layout = ReadLayout(RecordReader(packed), colors, false);
  if (!layout || layout->infoSize > packed.size()) return {};
  return ReadPixels(*layout, packed.subspan(layout->infoSize));
}

QImage ImageFromMonochromeBitmap16(std::span<const std::uint8_t> bitmap, std::size_t pixelOffset) {
  const RecordReader reader(bitmap);
  const std::int64_t width = reader.S16(2);
  const std::int64_t height = reader.S16(4);
  const std::int64_t rowBytes = reader.S16(6);
  // A row must hold its pixels at one bit each: width 10 needs (10 + 7) / 8 = 2 bytes.
  if (!reader.Has(0, 10) || reader.U8(8) != 1 || reader.U8(9) != 1 || width <= 0 || height <= 0 ||
      rowBytes < (width + 7) / 8 || width * height > kMaxPixelCount)
    return {};
  const std::span<const std::uint8_t> rows =
      reader.Sub(pixelOffset, static_cast<std::size_t>(rowBytes * height));
  if (rows.empty()) return {};
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Indexed8);
  if (image.isNull()) return {};
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < image.height(); ++y) {
    const std::uint8_t* src = rows.data() + y * rowBytes;
    uchar* dst = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return image;
}

}  // namespace pelorin::imaging::metafile
