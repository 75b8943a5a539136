// The one wording of a memory shortage, from the decoders up through the scan front end
// to the command-line tool, the C++ interface and the Python package: "out of memory: "
// and what could not be done. Callers tell a shortage from other failures by its kind
// (ImageError::kOutOfMemory, CleanError::Code::kOutOfMemory), never by these words.
#pragma once

#include <string>
#include <string_view>

namespace pelorin::imaging {

inline constexpr std::string_view kOutOfMemoryPrefix = "out of memory: ";

// "out of memory: " + `what` ("the page cannot be cleaned").
inline std::string OutOfMemoryMessage(std::string_view what) {
  return std::string(kOutOfMemoryPrefix) + std::string(what);
}

}  // namespace pelorin::imaging
