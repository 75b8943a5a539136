// A stream's data as qpdf decodes it, stopped at a limit: a stream that inflates past
// what its image can hold (a compression bomb) is refused without being decoded whole.
#pragma once

#include "pdf/qpdf_objects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelorin::pdf {

struct StreamData {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when the data was read whole and within the limit
  bool ok() const { return error.empty(); }
};

// The data of `stream` with its filters decoded as far as `level` goes, at most
// `limit` bytes; an error when there is more, or when a filter fails.
StreamData BoundedStreamData(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::size_t limit);

}  // namespace pelorin::pdf
