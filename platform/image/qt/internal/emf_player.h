// Enhanced metafiles (EMF): the header record, and the play of the records onto a
// device context. Every record starts with its type and its size in bytes; offsets
// inside a record count from its start.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/qt/internal/device_context.h"
#include "image/qt/internal/gdi_commands.h"

namespace pelorin::imaging::metafile {

inline constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
inline constexpr std::size_t kEmfMinimumHeaderSize = 88;

struct EmfHeader {
  QRectF bounds;              // device pixels covered by the drawing, inclusive
  QRectF frame;               // the picture frame in 0.01 mm, inclusive
  QSizeF deviceUnitsPerMm;    // resolution of the reference device
  std::size_t handleCount = 0;  // size of the object table, slot 0 included
};

// True when `bytes` start with a header record carrying the signature " EMF".
bool StartsLikeEmf(std::span<const std::uint8_t> bytes);

// Reads the header record of `bytes`, or gives none and sets `error`. A reference
// device without a usable size is taken for 96 pixels per inch.
std::optional<EmfHeader> ReadEmfHeader(std::span<const std::uint8_t> bytes, std::string& error);

// The picture in device units: the frame, or the bounds when the frame is empty.
// Empty when both are.
QRectF EmfPictureInDeviceUnits(const EmfHeader& header);

// Plays the records of `bytes` through `commands` and `dc`. Returns an empty string
// when they end with the end-of-file record or at the end of the data, else an error
// text (a record whose size is below 8 bytes or runs past the end, or drawing beyond
// the budget). Records that the player does not know or whose contents do not fit
// are skipped.
std::string PlayEmf(std::span<const std::uint8_t> bytes, DeviceContext& dc, GdiCommands& commands);

}  // namespace pelorin::imaging::metafile
