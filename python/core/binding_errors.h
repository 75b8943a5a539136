// The failures of the binding's C++ side, one class per Python exception they become
// (module.cpp registers the translation): a bad array or option value is a ValueError,
// anything about a file an OSError, a memory shortage anywhere a MemoryError, and a page
// the engine could not clean a pelorin.Error. Each carries the engine's, decoder's or
// writer's own text.
#pragma once

#include <stdexcept>

namespace pelorin::python {

struct ArrayError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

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

}  // namespace pelorin::python
