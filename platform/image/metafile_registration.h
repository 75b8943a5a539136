// The seam through which the metafile decoder joins the core. It renders with Qt's
// painter, so it lives outside the core (pelorin_image_qt), and a program that opens
// metafiles registers a decoder once at start-up: RegisterMetafileCodec
// (image/qt/metafile_codec.h) as the viewer does, or one of its own, as the
// command-line tool does to render at --dpi. From then on format code 10 has that
// decoder and recognition from the content finds metafiles. Without a registration code
// 10 has no decoder and metafiles are not recognised.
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
