// Plain and placeable Windows metafiles (WMF): the headers, and the play of the
// records onto a device context. Parameters of a record follow its 6-byte head (size
// in 16-bit words, function number) in reverse order of the function's arguments.
#pragma once

#include <QRectF>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/qt/internal/device_context.h"
#include "image/qt/internal/gdi_commands.h"

namespace pelorin::imaging::metafile {

inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t kPlaceableHeaderSize = 22;
inline constexpr std::size_t kWmfHeaderSize = 18;

struct WmfHeader {
  std::size_t recordsOffset = 0;          // of the first record
  std::optional<QRectF> placeableBounds;  // logical bounds given by a placeable header
  double unitsPerInch = 0;                // logical units per inch of a placeable header
  std::size_t objectCount = 0;            // size of the object table
};

// True when `bytes` start with a placeable header's key, or with a plain metafile
// header (type 1 or 2, 9 words long, version 0x0100 or 0x0300).
bool StartsLikePlaceableWmf(std::span<const std::uint8_t> bytes);
bool StartsLikePlainWmf(std::span<const std::uint8_t> bytes);

// Reads the headers of `bytes`, or gives none and sets `error`.
std::optional<WmfHeader> ReadWmfHeader(std::span<const std::uint8_t> bytes, std::string& error);

// The logical rectangle of the window that the records set (the first SetWindowOrg and
// SetWindowExt), or none when they set no extent.
std::optional<QRectF> FindWmfWindow(std::span<const std::uint8_t> bytes, const WmfHeader& header);

// Sets `dc` up as a player sets up the context into which it plays a metafile whose
// picture is the logical rectangle `frame`: anisotropic mapping, window and viewport
// both `frame`, so that the window the records set is mapped onto the picture.
void PrepareWmfContext(DeviceContext& dc, const QRectF& frame);

// Plays the records of `bytes` through `commands` and `dc`. Returns an empty string when
// they end with the end record or at the end of the data, else an error text (a record
// whose size is below the minimum or runs past the end, or drawing beyond the budget).
// Records that the player does not know or whose contents do not fit are skipped.
std::string PlayWmf(std::span<const std::uint8_t> bytes, const WmfHeader& header, DeviceContext& dc,
                    GdiCommands& commands);

}  // namespace pelorin::imaging::metafile
