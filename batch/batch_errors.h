// The failures of cleaning a file in this process (file_cleaning.h), one class per kind
// that a front end tells apart: options the batch cannot carry out, anything about a
// file, a memory shortage anywhere, and a page the engine could not clean. Each carries
// the decoder's, writer's or front end's own text; Python turns them into ValueError,
// OSError, MemoryError and pelorin.Error (python/src/module.cpp).
#pragma once

#include <stdexcept>

namespace pelorin::batch {

struct OptionError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CleaningError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct MemoryShortage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace pelorin::batch
