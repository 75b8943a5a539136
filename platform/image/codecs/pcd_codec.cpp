#include "image/codecs/pcd_codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"
#include "image/raster_access.h"

namespace pelorin::imaging {
namespace {

constexpr std::size_t kSignatureOffset = 0x800;
constexpr char kSignature[] = "PCD_IPI";
constexpr std::size_t kBaseOffset = 0x30000;
constexpr std::int32_t kBaseWidth = 768;
constexpr std::int32_t kBaseHeight = 512;
// Each pair of rows: two rows of luma, then one row each of the two chroma planes at
// half the width.
constexpr std::size_t kRowPairBytes = 3 * kBaseWidth;
constexpr std::size_t kBaseBytes = kRowPairBytes * (kBaseHeight / 2);

std::uint8_t Clamp(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

DecodeResult DecodePcd(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("Photo CD", [&] {
    if (bytes.size() < kSignatureOffset + sizeof kSignature - 1 ||
        std::memcmp(bytes.data() + kSignatureOffset, kSignature, sizeof kSignature - 1) != 0)
      Fail("not a Photo CD image pack: the signature PCD_IPI is missing");
    if (bytes.size() < kBaseOffset + kBaseBytes)
      Fail("the file is truncated: it ends before its base resolution image");

    Raster image = NewRaster(kBaseWidth, kBaseHeight, 24);
    const std::uint8_t* pair = bytes.data() + kBaseOffset;
    for (std::int32_t y = 0; y < kBaseHeight; y += 2, pair += kRowPairBytes) {
      const std::uint8_t* chroma1 = pair + 2 * kBaseWidth;
      const std::uint8_t* chroma2 = chroma1 + kBaseWidth / 2;
      for (int dy = 0; dy < 2; ++dy) {
        const std::uint8_t* luma = pair + dy * kBaseWidth;
        for (std::int32_t x = 0; x < kBaseWidth; ++x) {
          // PhotoYCC to RGB: luma and the two colour differences are stored with offsets
          // and scales that let them cover more than the displayable range.
          const double l = 1.3584 * luma[x];
          const double c1 = 2.2179 * (chroma1[x / 2] - 156.0);
          const double c2 = 1.8215 * (chroma2[x / 2] - 137.0);
          SetPixelColour(image, x, y + dy, Clamp(l + c2), Clamp(l - 0.194 * c1 - 0.509 * c2), Clamp(l + c1));
        }
      }
    }
    return image;
  });
}

}  // namespace pelorin::imaging
