#include "image/codecs/tga_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeTga(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Tga decoding is not available yet"};
}

}  // namespace pelorin::imaging
