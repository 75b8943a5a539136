#include "image/codecs/tiff_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeTiff(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Tiff decoding is not available yet"};
}

int CountTiffPages(std::span<const std::uint8_t> /*bytes*/) { return 0; }

EncodeResult EncodeTiff(std::span<const Raster> /*pages*/) { return {{}, "Tiff encoding is not available yet"}; }

}  // namespace pelorin::imaging
