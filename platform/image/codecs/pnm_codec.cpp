#include "image/codecs/pnm_codec.h"

namespace pelorin::imaging {

DecodeResult DecodePnm(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Pnm decoding is not available yet"};
}

EncodeResult EncodePnm(const Raster& /*image*/) { return {{}, "Pnm encoding is not available yet"}; }

}  // namespace pelorin::imaging
