// The quality a JPEG was written at, estimated from its luminance quantisation table
// against the standard one that encoders scale by quality, so that tones kept from a
// JPEG page are written back at about the quality they came at.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pelorin::pdf {

// 1 to 100, or none when `bytes` hold no 8-bit luminance table before the first scan.
std::optional<int> EstimateJpegQuality(std::span<const std::uint8_t> bytes);

}  // namespace pelorin::pdf
