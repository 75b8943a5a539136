// Recognition of an image format from a file's content (its signature bytes and, for
// formats without one, the plausibility of its header), so that a file loads whatever
// its extension claims.
#pragma once

#include <cstdint>
#include <span>

#include "image/format_codes.h"

namespace pelorin::imaging {

// The decoder for the format that `bytes` (a whole file) appears to hold, or none when
// no format is recognised. Signatures are checked first (PNG, JPEG, GIF, TIFF, JPEG 2000
// file and code stream, BMP, Sun raster, the registered metafile test when a metafile
// decoder is registered (metafile_registration.h), PNM, PGX, Photo CD, PCX, ICO and CUR); WBMP
// (an exactly sized type 0 file) and TGA (a header whose fields all make sense) last,
// having no signature.
Decoder RecognizeFormat(std::span<const std::uint8_t> bytes);

// The same recognition from the first bytes of a file of `fileSize` bytes (`head`:
// kFileHeadBytes of file_io.h, or the whole file when it is shorter). It agrees with
// RecognizeFormat on the whole file, so a file it refuses need not be read further.
Decoder RecognizeFormatFromHead(std::span<const std::uint8_t> head, std::uint64_t fileSize);

}  // namespace pelorin::imaging
