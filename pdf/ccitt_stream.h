// CCITT fax data (Group 3 and 4) of an image stream, decoded by the imaging layer's
// TIFF decoder: the data is wrapped as the one strip of a TIFF file in memory.
#pragma once

#include <cstdint>
#include <span>

#include "image/raster.h"

namespace pelorin::pdf {

struct CcittParameters {
  int k = 0;                    // < 0 Group 4, 0 Group 3 one-dimensional, > 0 mixed
  int columns = 1728;
  int rows = 0;
  bool encodedByteAlign = false;
  bool endOfLine = false;
  bool blackRunsShownBlack = true;  // from BlackIs1 and the Decode array together
};

// A 1-bit raster; a failure as the TIFF decoder words it.
imaging::DecodeResult DecodeCcitt(std::span<const std::uint8_t> data, const CcittParameters& parameters);

}  // namespace pelorin::pdf
