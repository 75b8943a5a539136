// Whole-file reading and crash-safe whole-file writing for the imaging layer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelorin::imaging {

// Largest file ReadWholeFile accepts: well above any image the decoders may produce.
inline constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 30;

// Reads the file at `path` into `bytes`. Returns false and a text naming the path and
// the cause in `error` when the file cannot be opened or read, is a directory, or is
// larger than kMaxImageFileBytes.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Writes `bytes` as the file `path`: to a new temporary file in the same folder first,
// flushed to disk, then renamed over `path`. On any failure `path` is left as it was,
// the temporary file is removed, and a text naming the cause is put in `error`.
bool WriteWholeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace pelorin::imaging
