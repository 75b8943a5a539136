// JPEG 2000: JP2 files and J2K/JPC/J2C code streams (OpenJPEG).
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes`, a JP2 file or a raw code stream told apart by their first bytes,
// into a Raster, or gives an empty image and an error text that starts with
// "JPEG 2000: ". One component becomes 8-bit grey, two grey with alpha (24 bits);
// three or more become 24 bits (YCbCr and CIE L*a*b* converted to RGB, a JP2
// palette applied), with alpha from the component marked as such or else the
// fourth. Samples of any precision are scaled to 8 bits and sub-sampled components
// repeated. ICC profiles are not applied. The declared size and the total of
// decoded samples are checked before decoding. The resolution is 96 dpi.
DecodeResult DecodeJpeg2000(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace pelorin::imaging
