// libFuzzer target: DecodeBmp on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "decode_checks.h"
#include "image/codecs/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelorin::imaging::fuzz::CheckDecodeResult(pelorin::imaging::DecodeBmp({data, size}));
  return 0;
}
