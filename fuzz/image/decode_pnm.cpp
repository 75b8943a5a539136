// libFuzzer target: DecodePnm on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "decode_checks.h"
#include "image/codecs/pnm_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelorin::imaging::fuzz::CheckDecodeResult(pelorin::imaging::DecodePnm({data, size}));
  return 0;
}
