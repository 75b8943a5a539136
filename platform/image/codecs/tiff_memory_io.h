// libtiff on bytes in memory, with its messages captured instead of printed.
//
// OpenTiffForReading and OpenTiffForWriting give a TIFF handle whose I/O goes to a
// TiffMemoryFile and whose errors are collected in a TiffMessages; both must outlive
// the handle. Nothing libtiff reports reaches standard error: its process-wide
// handlers are silenced on first use, and every handle gets its own.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pelorin::imaging::tiff_detail {

// Largest single allocation libtiff may make for one handle, and the largest band of
// decoded rows the decoder keeps at once.
inline constexpr tmsize_t kMaxTiffAllocation = tmsize_t{256} << 20;

// The first error and the latest warning libtiff reported, each as "module: text".
struct TiffMessages {
  std::string firstError;
  std::string lastWarning;
};

// The file libtiff reads or writes: fixed bytes to read, or a buffer that grows as
// libtiff writes and seeks.
struct TiffMemoryFile {
  std::span<const std::uint8_t> input;
  std::vector<std::uint8_t> output;
  std::uint64_t position = 0;
  bool writing = false;
  bool outOfMemory = false;
};

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens `file` (input set) for reading; null when it is no TIFF file, with the reason
// in messages.firstError.
TiffHandle OpenTiffForReading(TiffMemoryFile& file, TiffMessages& messages);

// Opens `file` for writing a new TIFF into file.output.
TiffHandle OpenTiffForWriting(TiffMemoryFile& file, TiffMessages& messages);

}  // namespace pelorin::imaging::tiff_detail
