// Decodes arbitrary bytes as PNG; whatever decodes must survive a round trip
// through the encoder.
#include <cstdint>
#include <cstdlib>

#include "image/codecs/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelorin::imaging;
  const DecodeResult decoded = DecodePng({data, size});
  if (!decoded.ok() || std::int64_t{decoded.image.width} * decoded.image.height > (1 << 20)) return 0;
  const EncodeResult encoded = EncodePng(decoded.image);
  if (!encoded.ok()) std::abort();
  const DecodeResult again = DecodePng(encoded.bytes);
  if (!again.ok() || again.image.pixels != decoded.image.pixels || again.image.alpha != decoded.image.alpha) {
    std::abort();
  }
  return 0;
}
