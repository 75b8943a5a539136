// The seam through which the metafile decoder joins the core. It renders with Qt's
// painter, so it lives outside the core (pelorin_image_qt), and a program that links it
// registers it once at start-up (RegisterMetafileCodec in image/qt/metafile_codec.h);
// from then on format code 10 has that decoder and recognition from the content finds
// metafiles. Without a registration code 10 has no decoder and metafiles are not
// recognised, as in the command-line tool.
#pragma once

#include <cstdint>
#include <span>

#include "image/format_codes.h"

namespace pelorin::imaging {

// Tells whether bytes of a whole file look like a metafile.
using ContentTest = bool (*)(std::span<const std::uint8_t> bytes);

// Makes `decoder` the decoder of format code 10 and `recognizes` its content test; a
// null argument removes the registration. Call it before images are loaded.
void RegisterMetafileDecoder(Decoder decoder, ContentTest recognizes);

// The registered decoder, or none.
Decoder RegisteredMetafileDecoder();

// The registered decoder when `bytes` pass the registered content test, else none.
Decoder RecognizeRegisteredMetafile(std::span<const std::uint8_t> bytes);

}  // namespace pelorin::imaging
