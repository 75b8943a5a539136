// libFuzzer target: DecodeTga on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "decode_checks.h"
#include "image/codecs/tga_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelorin::imaging::fuzz::CheckDecodeResult(pelorin::imaging::DecodeTga({data, size}));
  return 0;
}
