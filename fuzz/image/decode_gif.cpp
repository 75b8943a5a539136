// Decodes arbitrary bytes as GIF.
#include <cstdint>

#include "image/codecs/gif_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelorin::imaging::DecodeGif({data, size});
  return 0;
}
