#include "image/codecs/ico_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeIco(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Ico decoding is not available yet"};
}

}  // namespace pelorin::imaging
