#include "image/codecs/gif_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeGif(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Gif decoding is not available yet"};
}

}  // namespace pelorin::imaging
