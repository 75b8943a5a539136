#include "image/codecs/png_codec.h"

namespace pelorin::imaging {

DecodeResult DecodePng(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Png decoding is not available yet"};
}

EncodeResult EncodePng(const Raster& /*image*/) { return {{}, "Png encoding is not available yet"}; }

}  // namespace pelorin::imaging
