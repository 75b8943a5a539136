#include "image/codecs/pgx_codec.h"

namespace pelorin::imaging {

DecodeResult DecodePgx(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Pgx decoding is not available yet"};
}

}  // namespace pelorin::imaging
