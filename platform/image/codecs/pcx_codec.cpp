#include "image/codecs/pcx_codec.h"

namespace pelorin::imaging {

DecodeResult DecodePcx(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Pcx decoding is not available yet"};
}

}  // namespace pelorin::imaging
