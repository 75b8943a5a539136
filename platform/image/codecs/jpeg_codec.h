// JPEG/JFIF (libjpeg-turbo), 8-bit samples.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::imaging {

// Decodes `bytes` into a Raster, or gives an empty image and an error text that
// starts with "JPEG: ". Grey becomes 8-bit grey (palette i = grey i); YCbCr and RGB
// become 24 bits; CMYK and YCCK become 24 bits, read as inverted inks when an Adobe
// marker is present. The JFIF density (per inch or per centimetre) gives the
// resolution, else the EXIF block's XResolution and YResolution; EXIF orientation and colour profiles are not applied. Corrupt or
// missing entropy data gives what libjpeg could decode; a 12-bit file is refused.
DecodeResult DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Encodes `image` as baseline JPEG with its resolution as JFIF density (only an
// aspect ratio of 1 when xdpi or ydpi is not above 0, as PNG leaves pHYs out): grey when
// the image is indexed with an all-grey palette, colour otherwise. `quality` is 1
// to 100; other values give an error. Alpha and transparency are not kept.
EncodeResult EncodeJpeg(const Raster& image, int quality = 90);

}  // namespace pelorin::imaging
