#include "image/codecs/jpeg_codec.h"

namespace pelorin::imaging {

DecodeResult DecodeJpeg(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
  return {{}, "Jpeg decoding is not available yet"};
}

EncodeResult EncodeJpeg(const Raster& /*image*/, int /*quality*/) { return {{}, "Jpeg encoding is not available yet"}; }

}  // namespace pelorin::imaging
