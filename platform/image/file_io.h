// Whole-file reading for the imaging layer; writing is safe_file_writer.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelorin::imaging {

// Largest file ReadWholeFile accepts: well above any image the decoders may produce.
inline constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 30;

// Reads the file at `path` into `bytes`. Returns false and a text naming the path and
// the cause in `error` when the file cannot be opened or read, is a directory, or is
// larger than kMaxImageFileBytes.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace pelorin::imaging
