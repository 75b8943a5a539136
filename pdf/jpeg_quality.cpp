#include "pdf/jpeg_quality.h"

#include <algorithm>
#include <cmath>

namespace pelorin::pdf {
namespace {

// The luminance table of the JPEG standard (Annex K), in zigzag order as a DQT holds it.
constexpr int kStandardLuminance[64] = {
    16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16, 19, 24, 40, 26, 24, 22, 22, 24, 49,
    35, 37, 29, 40, 58, 51, 61, 60, 57, 51, 56, 55, 64, 72, 92, 78, 64, 68, 87, 69, 55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kQuantisationTable = 0xDB;
constexpr std::uint8_t kStartOfScan = 0xDA;

}  // namespace

std::optional<int> EstimateJpegQuality(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != kMarker || bytes[1] != kStartOfImage) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != kMarker) return std::nullopt;
    const std::uint8_t marker = bytes[at + 1];
    if (marker == kMarker) {
      ++at;
      continue;
    }
    if (marker == kStartOfScan) return std::nullopt;
    const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    if (length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
    if (marker == kQuantisationTable) {
      // Tables follow one another: a byte of precision and number, then 64 entries.
      for (std::size_t table = at + 4; table < at + 2 + length;) {
        const int precision = bytes[table] >> 4;
        const int number = bytes[table] & 0x0F;
        const std::size_t entries = precision == 0 ? 64 : 128;
        if (table + 1 + entries > at + 2 + length) return std::nullopt;
        if (number == 0 && precision == 0) {
          double percent = 0;
          for (int i = 0; i < 64; ++i) percent += bytes[table + 1 + i] * 100.0 / kStandardLuminance[i];
          percent /= 64;
          // Encoders scale the table by 5000 / quality below 50 and by 200 - 2 quality above.
          const double quality = percent <= 100 ? (200 - percent) / 2 : 5000 / percent;
          return std::clamp(static_cast<int>(std::lround(quality)), 1, 100);
        }
        table += 1 + entries;
      }
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace pelorin::pdf
