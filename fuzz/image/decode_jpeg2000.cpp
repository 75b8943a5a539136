// Decodes arbitrary bytes as a JPEG 2000 file or code stream.
#include <cstdint>

#include "image/codecs/jpeg2000_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelorin::imaging::DecodeJpeg2000({data, size});
  return 0;
}
