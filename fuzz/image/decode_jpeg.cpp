// Decodes arbitrary bytes as JPEG; whatever decodes must encode again.
#include <cstdint>
#include <cstdlib>

#include "image/codecs/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelorin::imaging;
  const DecodeResult decoded = DecodeJpeg({data, size});
  if (!decoded.ok() || std::int64_t{decoded.image.width} * decoded.image.height > (1 << 20)) return 0;
  if (!EncodeJpeg(decoded.image, 75).ok()) std::abort();
  return 0;
}
