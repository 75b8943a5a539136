#include "image/codecs/wbmp_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeWbmp(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Wbmp decoding is not available yet"};
}

}  // namespace pelorin::imaging
