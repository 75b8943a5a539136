/*
 * Picks a decoder from a file's leading bytes by trying one format after another; the first match
 * wins, and null means none matched. PCX, ICO, WBMP and TGA come last because they are judged by
 * plausible header fields, which other data can match by chance. Both entry points share
 * Recognize, which takes the file size separately because the WBMP test compares it with the size
 * its header implies.
 */
#include "image/format_recognition.h"

#include <algorithm>
#include <cstring>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/gif_codec.h"
#include "image/codecs/ico_codec.h"
#include "image/codecs/jpeg2000_codec.h"
#include "image/codecs/jpeg_codec.h"
#include "image/codecs/pcd_codec.h"
#include "image/codecs/pcx_codec.h"
#include "image/codecs/pgx_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/pnm_codec.h"
#include "image/codecs/sun_raster_codec.h"
#include "image/codecs/tga_codec.h"
#include "image/codecs/tiff_codec.h"
#include "image/codecs/wbmp_codec.h"
#include "image/file_io.h"
#include "image/metafile_registration.h"

namespace pelorin::imaging {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool StartsWith(Bytes bytes, std::size_t offset, const void* signature, std::size_t length) {
  return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, signature, length) == 0;
}

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::uint32_t U32le(Bytes b, std::size_t offset) {
  // The caller guarantees four bytes from `offset`. Each byte is widened before shifting, since a
  // byte of 0x80 or more shifted left by 24 would not fit a signed int.
  return static_cast<std::uint32_t>(b[offset]) | static_cast<std::uint32_t>(b[offset + 1]) << 8 |
         static_cast<std::uint32_t>(b[offset + 2]) << 16 | static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

bool IsBmp(Bytes b) {
  // Two letters are weak evidence, so the size field of the info header at offset 14 must also be
  // a plausible one. The minimum of 18 is 14 plus the four bytes U32le reads.
  if (!StartsWith(b, 0, "BM", 2) || b.size() < 18) return false;
  const std::uint32_t header = U32le(b, 14);
  return header == 12 || (header >= 16 && header <= 64) || header == 108 || header == 124;
}

bool IsPnm(Bytes b) { return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && (IsSpace(b[2]) || b[2] == '#'); }

bool IsPgx(Bytes b) {
  if (!StartsWith(b, 0, "PG", 2)) return false;
  std::size_t i = 2;
  while (i < b.size() && (b[i] == ' ' || b[i] == '\t')) ++i;
  // At least one blank is required: "PG ML" passes, "PGML" does not.
  return i > 2 && (StartsWith(b, i, "ML", 2) || StartsWith(b, i, "LM", 2));
}

bool IsPcx(Bytes b) {
  if (b.size() < 128 || b[0] != 0x0A) return false;
  const int version = b[1], encoding = b[2], bits = b[3];
  return (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1 &&
         (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool IsIco(Bytes b) {
  // 22 bytes are the 6-byte directory and one 16-byte entry. A TGA of type 2 without a colour map
  // can also begin 0, 0, 2, 0; the test for a nonzero image count is what normally lets it go on
  // to IsTga.
  return b.size() >= 22 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0 && (b[4] | b[5]) != 0;
}

// `fileSize`: the size of the whole file, of which `b` may be only the head.
bool IsWbmp(Bytes b, std::uint64_t fileSize) {
  if (b.size() < 4 || b[0] != 0 || b[1] != 0) return false;
  std::size_t i = 2;
  std::uint64_t size[2] = {0, 0};
  for (auto& value : size) {
    for (int digits = 0;; ++digits) {
      // Four 7-bit groups limit each dimension to 28 bits, so the size product below fits in 64
      // bits.
      if (i >= b.size() || digits == 4) return false;
      const std::uint8_t byte = b[i++];
      // The high bit says that another byte follows: 0x81 0x20 gives 1 << 7 | 0x20 = 160.
      value = value << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) break;
    }
    if (value == 0) return false;
  }
  // What follows the header must be exactly the 1-bit rows, each padded to a whole byte. A 160 x
  // 120 image has a 5-byte header (width in two bytes, height in one) and 20 * 120 = 2400 bytes of
  // pixels, so the file must be 2405 bytes long.
  return fileSize - i == (size[0] + 7) / 8 * size[1];
}

bool IsTga(Bytes b) {
  if (b.size() < 18) return false;
  const int mapType = b[1], type = b[2], entryBits = b[7], depth = b[16];
  const int width = b[12] | b[13] << 8, height = b[14] | b[15] << 8;
  const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  // Without a colour map, its length and entry size must both be zero.
  const bool mapOk = mapType == 0 ? (b[5] | b[6] | entryBits) == 0
                                  : mapType == 1 && (entryBits == 15 || entryBits == 16 || entryBits == 24 || entryBits == 32);
  // Types 1 and 9 are the colour-mapped ones, plain and run-length coded; the mask drops the 8
  // that sets them apart, and either needs a map.
  const bool mappedHasMap = (type & 7) != 1 || mapType == 1;
  return typeOk && depthOk && mapOk && mappedHasMap && width > 0 && height > 0 && (b[17] & 0xC0) == 0;
}

// Every test but WBMP's looks at most at the first kFileHeadBytes bytes of `bytes`.
Decoder Recognize(Bytes bytes, std::uint64_t fileSize) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  static constexpr std::uint8_t kTiffIntel[] = {'I', 'I', 42, 0};
  static constexpr std::uint8_t kTiffMotorola[] = {'M', 'M', 0, 42};
  static constexpr std::uint8_t kBigTiffIntel[] = {'I', 'I', 43, 0};
  static constexpr std::uint8_t kBigTiffMotorola[] = {'M', 'M', 0, 43};
  static constexpr std::uint8_t kJp2[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'};
  static constexpr std::uint8_t kJ2k[] = {0xFF, 0x4F, 0xFF, 0x51};
  static constexpr std::uint8_t kSun[] = {0x59, 0xA6, 0x6A, 0x95};

  if (StartsWith(bytes, 0, kPng, sizeof kPng)) return DecodePng;
  if (StartsWith(bytes, 0, kJpeg, sizeof kJpeg)) return DecodeJpeg;
  if (StartsWith(bytes, 0, "GIF87a", 6) || StartsWith(bytes, 0, "GIF89a", 6)) return DecodeGif;
  if (StartsWith(bytes, 0, kTiffIntel, 4) || StartsWith(bytes, 0, kTiffMotorola, 4) ||
      StartsWith(bytes, 0, kBigTiffIntel, 4) || StartsWith(bytes, 0, kBigTiffMotorola, 4))
    return DecodeTiff;
  if (StartsWith(bytes, 0, kJp2, sizeof kJp2) || StartsWith(bytes, 0, kJ2k, sizeof kJ2k)) return DecodeJpeg2000;
  if (IsBmp(bytes)) return DecodeBmp;
  if (StartsWith(bytes, 0, kSun, sizeof kSun)) return DecodeSunRaster;
  // A null result, when no registered decoder claims the bytes, falls through to the remaining
  // tests.
  if (const Decoder metafile = RecognizeRegisteredMetafile(bytes)) return metafile;
  if (IsPnm(bytes)) return DecodePnm;
  if (IsPgx(bytes)) return DecodePgx;
  if (StartsWith(bytes, 0x800, "PCD_IPI", 7)) return DecodePcd;
  if (IsPcx(bytes)) return DecodePcx;
  if (IsIco(bytes)) return DecodeIco;
  if (IsWbmp(bytes, fileSize)) return DecodeWbmp;
  if (IsTga(bytes)) return DecodeTga;
  return nullptr;
}

}  // namespace

Decoder RecognizeFormat(std::span<const std::uint8_t> bytes) { return Recognize(bytes, bytes.size()); }

Decoder RecognizeFormatFromHead(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
  // The size is raised to at least the head's length so that the subtraction in IsWbmp cannot wrap
  // when the reported size is too small, for example 0.
  return Recognize(head.first(std::min<std::size_t>(head.size(), kFileHeadBytes)), std::max<std::uint64_t>(fileSize, head.size()));
}

}  // namespace pelorin::imaging
