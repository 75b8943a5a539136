// What kind of failure an imaging operation met, beside its message: the front ends
// above (the batch library, the scan front end, Python) map it to their own codes and
// exceptions, so that no caller has to read the kind out of the message's wording.
#pragma once

namespace pelorin::imaging {

enum class ImageError {
  kNone,
  kInvalidInput,  // the file or image cannot be read or written as given
  kTooLarge,      // its size is outside the imaging limits (image/raster.h)
  kOutOfMemory,   // an allocation failed
  kTruncated,     // the data ends early or breaks off
  kIoError,       // the file cannot be opened, read or written
};

}  // namespace pelorin::imaging
