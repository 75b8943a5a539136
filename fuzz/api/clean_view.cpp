// Feeds arbitrary bytes to the C++ interface as a page view: the first six bytes give
// the width, the height (16 bits each) and how far the stride stands from the row's
// length (signed), the rest are the pixels. Clean must either refuse the view with
// kInvalidPage or give a page of the same size whose ink is a part of the input's,
// with the count of what it removed; anything else stops the fuzzer.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pelorin/pelorin.hpp"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::int16_t strideSlack = 0;
  std::memcpy(&width, data, 2);
  std::memcpy(&height, data + 2, 2);
  std::memcpy(&strideSlack, data + 4, 2);
  const std::ptrdiff_t stride = (width + 7) / 8 + strideSlack;
  const pelorin::PageView view{{data + 6, size - 6}, width, height, stride, {}};
  try {
    const pelorin::CleanResult result = pelorin::Clean(view);
    Require(result.page.width == width && result.page.height == height);
    std::int64_t removed = 0;
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const bool before = (view.bits[static_cast<std::size_t>(y * stride + x / 8)] & (0x80u >> (x % 8))) != 0;
        const bool after = result.page.black(x, y);
        Require(before || !after);
        removed += before && !after ? 1 : 0;
      }
    }
    Require(removed == result.removedPixels);
  } catch (const pelorin::CleanError& error) {
    Require(error.code() == pelorin::CleanError::Code::kInvalidPage);
  }
  return 0;
}
