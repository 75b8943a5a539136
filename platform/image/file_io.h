// Whole-file reading for the imaging layer; writing is safe_file_writer.h.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "image/image_error.h"

namespace pelorin::imaging {

// Largest file ReadWholeFile accepts: well above any image the decoders may produce.
inline constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 30;

// Bytes of a file judged before the rest is read: more than any signature or header
// that format recognition looks at (the furthest, Photo CD's, ends at byte 2055).
inline constexpr std::size_t kFileHeadBytes = 4096;

// Judges a file from its first bytes (`head`: kFileHeadBytes of them, or the whole
// file when it is shorter) and the size its folder entry gives. Returns an empty
// string when the rest is worth reading, else the reason it is not.
using FileHeadCheck = std::function<std::string(std::span<const std::uint8_t> head, std::uint64_t fileSize)>;

// Why a file of this st_mode cannot be read as an image, or an empty string for a
// regular file: "it is a folder", "it is not a regular file (a FIFO)", ...
std::string NotARegularFile(unsigned mode);

// Reads the file at `path` into `bytes`. Returns false and a text naming the path and
// the cause in `error` when the file cannot be opened or read, is not a regular file
// (a folder, a device, a FIFO, a socket: refused before a byte is read, and never
// waited for), or is larger than kMaxImageFileBytes; or, with `headCheck`, when the
// check refuses the head, which is then all that was read (`error` is its reason).
// `kind` is kIoError, kTooLarge (the file's size) or kInvalidInput (the head check), and
// kNone when the file was read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   ImageError& kind, const FileHeadCheck& headCheck = {});

}  // namespace pelorin::imaging
