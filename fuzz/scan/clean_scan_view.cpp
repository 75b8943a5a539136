// Feeds arbitrary bytes to the scan front end's C++ interface as an image view: the
// first eight bytes give the width and height (10 bits each), how far the stride
// stands from the row's length (signed), the pixel format (one value that is none of
// the enumerators, which must be refused), the resolution on each axis
// (in steps of 25 dpi, 0 unknown) and whether tones are kept; the rest are the pixels.
// CleanScan must either refuse the view with kInvalidPage or give a page and tones of
// the input's size; anything else stops the fuzzer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pelorin/scan.hpp"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::int16_t strideSlack = 0;
  std::memcpy(&width, data, 2);
  std::memcpy(&height, data + 2, 2);
  std::memcpy(&strideSlack, data + 4, 2);
  width &= 0x3FF;
  height &= 0x3FF;
  const auto format = static_cast<pelorin::PixelFormat>(data[6] % 4);
  const pelorin::Resolution resolution{(data[7] & 0x7) * 25, (data[7] >> 3 & 0x7) * 25};
  pelorin::ScanSettings settings;
  settings.keepTones = (data[7] & 0x40) != 0;
  settings.threshold = (data[7] & 0x80) != 0 ? pelorin::Threshold::kNearest : pelorin::Threshold::kAdaptive;
  const std::ptrdiff_t stride = std::ptrdiff_t{width} * pelorin::BytesPerPixel(format) + strideSlack;
  const pelorin::ImageView view{{data + 8, size - 8}, width, height, stride, format, resolution};
  try {
    const pelorin::ScanResult result = pelorin::CleanScan(view, settings);
    Require(data[6] % 4 != 3);
    Require(result.page.width == width && result.page.height == height);
    Require(result.removedPixels >= 0 && result.removedPixels <= std::int64_t{width} * height);
    if (settings.keepTones)
      Require(result.toned.pixels.size() ==
              static_cast<std::size_t>(width) * height * static_cast<std::size_t>(pelorin::BytesPerPixel(format)));
  } catch (const pelorin::CleanError& error) {
    Require(error.code() == pelorin::CleanError::Code::kInvalidPage);
  }
  return 0;
}
