// The chain of a TIFF file's directories (one per page), walked from the header
// without libtiff, to tell a file cut short from one that simply ends: libtiff stops at
// a directory that lies past the end of the file as it would at the last one.
#pragma once

#include <cstdint>
#include <span>

namespace pelorin::imaging::tiff_detail {

struct DirectoryChain {
  int wholeDirectories = 0;  // directories that lie entirely inside the file, in order
  bool cutShort = false;     // the chain goes on to a directory that is not inside the file
};

// Walks the chain of classic or BigTIFF `bytes` (which must begin with a TIFF signature).
// A chain that returns to a directory already walked ends there without being cut short.
DirectoryChain WalkDirectoryChain(std::span<const std::uint8_t> bytes);

}  // namespace pelorin::imaging::tiff_detail
