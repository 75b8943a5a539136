/*
 * Turns a DIB held in memory into a Raster, for bitmaps and icon entries alike. ReadDib drives one
 * ByteReader in a fixed order: ReadHeader checks the fields and settles the channel masks,
 * ReadPalette carries on where that stopped, then ReadRle or ReadUncompressed fills the pixels.
 * These later steps do not check depth or compression again, so they depend on ReadHeader. For
 * uncompressed icon entries, ApplyIconMask then chooses between the alpha already read and the
 * mask.
 */
#include "image/codecs/internal/dib_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"
#include "image/raster_access.h"
#include "image/resolution_units.h"

namespace pelorin::imaging {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kJpeg = 4;
constexpr std::uint32_t kPng = 5;
constexpr std::uint32_t kAlphaBitFields = 6;

struct DibHeader {
  std::uint32_t headerSize = 0;
  bool os2 = false;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows of the colour image, always positive
  bool topDown = false;
  int planes = 0;
  int bpp = 0;
  std::uint32_t compression = kRgb;
  std::int64_t xPixelsPerMetre = 0;
  std::int64_t yPixelsPerMetre = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool masksAfterHeader = false;
};

// One colour channel of a bit-field pixel: mask 0x03E0 gives shift 5 and maximum 31. A zero mask
// is kept apart because it has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask != 0) {
      shift = std::countr_zero(mask);
      maximum = mask >> shift;
    }
  }
  std::uint8_t extract(std::uint32_t pixel) const {
    return mask == 0 ? 0 : ScaleToByte((pixel & mask) >> shift, maximum);
  }
};

bool IsWindowsHeaderSize(std::uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// A field beyond the end of a short header reads as 0. A 16-byte header has no compression field
// at offset 16, so it counts as kRgb.
std::uint32_t FieldU32(std::span<const std::uint8_t> header, std::size_t offset) {
  if (offset + 4 > header.size()) return 0;
  return static_cast<std::uint32_t>(header[offset]) | static_cast<std::uint32_t>(header[offset + 1]) << 8 |
         static_cast<std::uint32_t>(header[offset + 2]) << 16 | static_cast<std::uint32_t>(header[offset + 3]) << 24;
}

// Has no bounds check, unlike FieldU32: callers stay within offset 10 for the 12-byte header and
// 14 for the others, which are at least 16 bytes long.
std::uint16_t FieldU16(std::span<const std::uint8_t> header, std::size_t offset) {
  return static_cast<std::uint16_t>(header[offset] | header[offset + 1] << 8);
}

DibHeader ReadHeader(ByteReader& reader, const DibLayout& layout) {
  DibHeader h;
  h.headerSize = reader.u32le();
  const bool known = h.headerSize == 12 || (h.headerSize >= 16 && h.headerSize <= 64) || h.headerSize == 108 ||
                     h.headerSize == 124;
  if (!known) Fail("the file has an unsupported header size of " + std::to_string(h.headerSize) + " bytes");
  // Starts over so that the field offsets below count from the size field. Taking the whole header
  // leaves the reader at whatever follows it.
  reader.seek(0);
  const auto header = reader.take(h.headerSize);

  if (h.headerSize == 12) {
    h.os2 = true;
    h.width = FieldU16(header, 4);
    h.height = FieldU16(header, 6);
    h.planes = FieldU16(header, 8);
    h.bpp = FieldU16(header, 10);
  } else {
    h.os2 = !IsWindowsHeaderSize(h.headerSize);
    h.width = static_cast<std::int32_t>(FieldU32(header, 4));
    const auto height = static_cast<std::int32_t>(FieldU32(header, 8));
    h.topDown = height < 0;
    // Widened before negating, as -2147483648 has no positive 32-bit counterpart.
    h.height = h.topDown ? -static_cast<std::int64_t>(height) : height;
    h.planes = FieldU16(header, 12);
    h.bpp = FieldU16(header, 14);
    h.compression = FieldU32(header, 16);
    h.xPixelsPerMetre = static_cast<std::int32_t>(FieldU32(header, 24));
    h.yPixelsPerMetre = static_cast<std::int32_t>(FieldU32(header, 28));
    h.colorsUsed = FieldU32(header, 32);
  }

  // Runs before the plane and depth checks, so an unsupported method is reported as such whatever
  // depth the header gives. The header family matters: 4 is RLE24 in OS/2 and JPEG in Windows, and
  // 3 is Huffman or bit fields.
  switch (h.compression) {
    case kJpeg:
      Fail(std::string("the file ") + (h.os2 ? "uses OS/2 RLE24 compression" : "holds JPEG data") + ", which is not supported");
    case kPng:
      Fail("the file holds PNG data, which is not supported");
    case kRgb:
    case kRle8:
    case kRle4:
    case kBitFields:
    case kAlphaBitFields:
      break;
    default:
      Fail("the file uses an unknown compression method (" + std::to_string(h.compression) + ")");
  }
  if (h.planes != 1) Fail("the file declares " + std::to_string(h.planes) + " colour planes; only 1 is valid");
  if (h.bpp != 1 && h.bpp != 2 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
    Fail("the file uses " + std::to_string(h.bpp) + " bits per pixel, which is not supported");

  switch (h.compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      if (h.bpp != (h.compression == kRle8 ? 8 : 4))
        Fail("the file's RLE compression does not match its " + std::to_string(h.bpp) + " bits per pixel");
      if (h.topDown) Fail("the file is stored top-down and RLE compressed, which is not allowed");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.os2 && h.compression == kBitFields) Fail("the file uses OS/2 Huffman compression, which is not supported");
      if (h.bpp != 16 && h.bpp != 32) Fail("the file uses bit fields with " + std::to_string(h.bpp) + " bits per pixel");
      break;
  }

  // Halved before the size check, so that the check sees the image without its mask: an icon
  // declaring 32 x 64 is checked as 32 x 32.
  if (layout.iconEntry) h.height /= 2;
  CheckImageSize(h.width, h.height);

  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    // After a 40-byte header the masks must be consumed here, or ReadDib would take their position
    // for the palette's and place the pixels 12 or 16 bytes too early. Larger headers hold them
    // inside, with alpha at offset 52 from 56 bytes on.
    const int count = h.compression == kAlphaBitFields ? 4 : 3;
    if (h.headerSize == 40) {
      h.masksAfterHeader = true;
      for (int i = 0; i < count; ++i) h.masks[i] = reader.u32le();
    } else {
      for (int i = 0; i < 3; ++i) h.masks[i] = FieldU32(header, 40 + 4 * static_cast<std::size_t>(i));
      if (h.headerSize >= 56) h.masks[3] = FieldU32(header, 52);
    }
  } else if (h.bpp == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  } else if (h.bpp == 32) {
    h.masks[0] = 0x00FF0000;
    h.masks[1] = 0x0000FF00;
    h.masks[2] = 0x000000FF;
    if (layout.iconEntry) h.masks[3] = 0xFF000000;
  }
  return h;
}

// Reads the palette at the reader's position into a palette of 2^rasterBpp entries
// (unused entries black). Returns the number of entries the file declares.
std::uint64_t ReadPalette(ByteReader& reader, const DibHeader& h, int rasterBpp, std::vector<RgbQuad>& palette) {
  // The count returned may exceed what is stored, since ReadDib needs it to step over the whole
  // table. An 8-bit DIB declaring 300 colours stores 256 entries, yet its pixels start after 300
  // unless the layout gives an offset.
  std::uint64_t declared = h.colorsUsed;
  if (h.bpp <= 8 && (declared == 0 || h.headerSize == 12)) declared = std::uint64_t{1} << h.bpp;
  if (h.bpp > 8) return declared;
  palette.assign(std::size_t{1} << rasterBpp, RgbQuad{});
  const std::uint64_t stored = std::min<std::uint64_t>(declared, std::uint64_t{1} << h.bpp);
  const int entrySize = h.headerSize == 12 ? 3 : 4;
  for (std::uint64_t i = 0; i < stored; ++i) {
    const auto entry = reader.take(static_cast<std::uint64_t>(entrySize));
    palette[static_cast<std::size_t>(i)] = {entry[0], entry[1], entry[2], 0};
  }
  return declared;
}

// Expects `data` to begin at the first stored row and to hold them all, the last possibly without
// padding. ReadDib checks this beforehand.
void ReadUncompressed(std::span<const std::uint8_t> data, const DibHeader& h, Raster& image) {
  const std::int64_t stride = RowStride(h.width, h.bpp);
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  if (alpha.mask != 0) EnsureAlpha(image);
  for (std::int64_t fileRow = 0; fileRow < h.height; ++fileRow) {
    const std::uint8_t* src = data.data() + fileRow * stride;
    const auto y = static_cast<std::int32_t>(h.topDown ? fileRow : h.height - 1 - fileRow);
    const auto width = static_cast<std::int32_t>(h.width);
    switch (h.bpp) {
      case 1:
      case 4:
      case 8:
        // Copies only the bytes that hold pixels, 2 for a 10-pixel 1-bit row, because the padding
        // may be missing after the last row.
        std::memcpy(image.row(y), src, static_cast<std::size_t>((h.width * h.bpp + 7) / 8));
        break;
      case 2:
        // Widens 2-bit indices to the raster's 4 bits. The leftmost pixel sits in the top bits: x
        // 5 is in byte 1, shifted right by 4.
        for (std::int32_t x = 0; x < width; ++x)
          SetPixelIndex(image, x, y, static_cast<std::uint8_t>((src[x >> 2] >> (6 - 2 * (x & 3))) & 3));
        break;
      case 24:
        std::memcpy(image.row(y), src, static_cast<std::size_t>(h.width * 3));
        break;
      default:
        for (std::int32_t x = 0; x < width; ++x) {
          std::uint32_t pixel;
          if (h.bpp == 16) {
            pixel = static_cast<std::uint32_t>(src[2 * x] | src[2 * x + 1] << 8);
          } else {
            const std::uint8_t* p = src + 4 * static_cast<std::int64_t>(x);
            pixel = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                    static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
          }
          SetPixelColour(image, x, y, red.extract(pixel), green.extract(pixel), blue.extract(pixel));
          if (alpha.mask != 0) image.alpha[static_cast<std::size_t>(y) * image.width + x] = alpha.extract(pixel);
        }
    }
  }
  ClearRowPadding(image);
}

// RLE8 and RLE4: runs, end of line, end of bitmap, deltas and absolute runs, rows
// bottom-up. Pixels a run puts right of the image are dropped; pixels the stream never
// reaches keep index 0.
void ReadRle(ByteReader& reader, const DibHeader& h, Raster& image) {
  const bool four = h.compression == kRle4;
  std::int64_t x = 0;
  std::int64_t row = 0;
  // x advances even when the pixel is dropped, so an overlong run does not wrap; only an end of
  // line or a delta changes the row.
  auto put = [&](std::uint8_t index) {
    if (x < h.width && row < h.height)
      SetPixelIndex(image, static_cast<std::int32_t>(x), static_cast<std::int32_t>(h.height - 1 - row), index);
    ++x;
  };
  // Also stops once the top row is done, so a stream without an end-of-bitmap code is accepted. If
  // the bytes run out first, the reader's failure carries an empty Raster and the decoded rows are
  // lost.
  while (row < h.height) {
    const std::uint8_t count = reader.u8();
    const std::uint8_t value = reader.u8();
    if (count > 0) {
      // An RLE4 run alternates the two halves of the value, high half first: count 3 with value
      // 0x12 writes 1, 2, 1.
      for (int i = 0; i < count; ++i)
        put(four ? static_cast<std::uint8_t>((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++row;
        break;
      case 1:
        return;
      case 2:
        x += reader.u8();
        row += reader.u8();
        break;
      default: {
        // Absolute runs are padded to an even number of bytes: 5 RLE4 pixels take 3 bytes and one
        // filler, skipped below so that the next code is read from the right place.
        const std::uint64_t bytes = four ? (value + 1u) / 2 : value;
        const auto literal = reader.take(bytes);
        for (int i = 0; i < value; ++i)
          put(four ? static_cast<std::uint8_t>((i & 1) ? literal[static_cast<std::size_t>(i / 2)] & 0x0F
                                                       : literal[static_cast<std::size_t>(i / 2)] >> 4)
                   : literal[static_cast<std::size_t>(i)]);
        if (bytes & 1) reader.skip(1);
      }
    }
  }
}

// One nonzero alpha value anywhere makes the pixels' own alpha win, and the mask is not looked at.
void ApplyIconMask(std::span<const std::uint8_t> dib, std::uint64_t maskOffset, const DibHeader& h, Raster& image) {
  if (!image.alpha.empty()) {
    const bool anyAlpha = std::any_of(image.alpha.begin(), image.alpha.end(), [](std::uint8_t a) { return a != 0; });
    if (anyAlpha) return;
    // The loop below only writes 0, so an all-0 plane left in place would hide the whole icon,
    // with or without a mask.
    image.alpha.clear();
  }
  const std::int64_t maskStride = RowStride(h.width, 1);
  // Some writers leave the mask out; without it every pixel is opaque.
  if (maskOffset > dib.size() || dib.size() - maskOffset < static_cast<std::uint64_t>(maskStride * h.height)) return;
  EnsureAlpha(image);
  const std::uint8_t* mask = dib.data() + maskOffset;
  for (std::int64_t fileRow = 0; fileRow < h.height; ++fileRow) {
    const std::uint8_t* bits = mask + fileRow * maskStride;
    const std::int64_t y = h.topDown ? fileRow : h.height - 1 - fileRow;
    for (std::int64_t x = 0; x < h.width; ++x)
      if ((bits[x >> 3] >> (7 - (x & 7))) & 1) image.alpha[static_cast<std::size_t>(y * h.width + x)] = 0;
  }
}

}  // namespace

Raster ReadDib(std::span<const std::uint8_t> dib, const DibLayout& layout) {
  ByteReader reader(dib);
  const DibHeader h = ReadHeader(reader, layout);
  const int rasterBpp = h.bpp == 2 ? 4 : (h.bpp > 8 ? 24 : h.bpp);
  Raster image = NewRaster(h.width, h.height, rasterBpp);
  const std::uint64_t paletteOffset = reader.position();
  const std::uint64_t declared = ReadPalette(reader, h, rasterBpp, image.palette);
  // Counts from the position taken before ReadPalette, which may consume less than the declared
  // table. An 8-bit DIB with a 40-byte header and colour count 0 has its pixels at 40 + 256 x 4 =
  // 1064.
  const std::uint64_t pixelOffset =
      layout.pixelOffset.value_or(paletteOffset + declared * (h.headerSize == 12 ? 3 : 4));
  if (pixelOffset < h.headerSize) Fail("the file's pixel data offset points into its header");
  reader.seek(pixelOffset);

  if (h.compression == kRle8 || h.compression == kRle4) {
    ReadRle(reader, h, image);
  } else {
    const std::int64_t stride = RowStride(h.width, h.bpp);
    // The last row's padding is not required: some writers leave it out.
    const std::uint64_t needed = static_cast<std::uint64_t>((h.height - 1) * stride + (h.width * h.bpp + 7) / 8);
    if (reader.remaining() < needed) reader.FailTruncated();
    ReadUncompressed(dib.subspan(static_cast<std::size_t>(pixelOffset)), h, image);
    // The mask starts after full-stride colour rows, the last one included: 32 x 32 at 32 bits
    // puts it 4096 bytes past the pixel offset.
    if (layout.iconEntry) ApplyIconMask(dib, pixelOffset + static_cast<std::uint64_t>(stride * h.height), h, image);
  }

  // An icon's resolution fields are unused by definition and often hold junk.
  if (!layout.iconEntry) {
    image.xdpi = DpiFromPixelsPerMetre(h.xPixelsPerMetre);
    image.ydpi = DpiFromPixelsPerMetre(h.yPixelsPerMetre);
    image.xdpiFromFile = IsTaggedResolution(DpiFrom(static_cast<double>(h.xPixelsPerMetre), ResolutionUnit::kMetre));
    image.ydpiFromFile = IsTaggedResolution(DpiFrom(static_cast<double>(h.yPixelsPerMetre), ResolutionUnit::kMetre));
  }
  DropOpaqueAlpha(image);
  return image;
}

}  // namespace pelorin::imaging
