// Decodes arbitrary bytes as TIFF: counts the pages, decodes the first and the
// second, and requires whatever decodes to survive a round trip through the encoder.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/codecs/tiff_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelorin::imaging;
  CountTiffPages({data, size});
  DecodeOptions second;
  second.pageIndex = 1;
  DecodeTiff({data, size}, second);
  const DecodeResult decoded = DecodeTiff({data, size});
  if (!decoded.ok() || std::int64_t{decoded.image.width} * decoded.image.height > (1 << 20)) return 0;
  const EncodeResult encoded = EncodeTiff(std::vector<Raster>{decoded.image});
  if (!encoded.ok()) std::abort();
  const DecodeResult again = DecodeTiff(encoded.bytes);
  if (!again.ok() || again.image.width != decoded.image.width || again.image.height != decoded.image.height) {
    std::abort();
  }
  return 0;
}
