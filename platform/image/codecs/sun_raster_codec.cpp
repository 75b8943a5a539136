#include "image/codecs/sun_raster_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeSunRaster(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "SunRaster decoding is not available yet"};
}

}  // namespace pelorin::imaging
