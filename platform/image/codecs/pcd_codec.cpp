#include "image/codecs/pcd_codec.h"

namespace pelorin::imaging {

DecodeResult DecodePcd(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Pcd decoding is not available yet"};
}

}  // namespace pelorin::imaging
