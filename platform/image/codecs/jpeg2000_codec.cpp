#include "image/codecs/jpeg2000_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeJpeg2000(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Jpeg2000 decoding is not available yet"};
}

}  // namespace pelorin::imaging
