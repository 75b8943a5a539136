#include "image/codecs/bmp_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeBmp(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Bmp decoding is not available yet"};
}

EncodeResult EncodeBmp(const Raster& /*image*/) { return {{}, "Bmp encoding is not available yet"}; }

}  // namespace pelorin::imaging
