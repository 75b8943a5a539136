// The keyword options of pelorin.clean and pelorin.clean_file: one table row per option
// (clean_options.cpp). Options that the command-line tool has keep its long names, with
// "_" for "-", and its values, and are checked by the tool's own parser.
#pragma once

#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "cli/options.h"

namespace pelorin::python {

// Who reads the options: pelorin.clean (a page in memory) or pelorin.clean_file.
enum class OptionScope { Array, File };

struct CleanSettings {
  std::optional<scan::GivenResolution> dpi;  // the page's resolution over its own, in dots per inch
  std::string dpiText;                       // dpi as given, for messages
  cli::Options tool;          // the tool's options, as its parser read them
  scan::ScanOptions scan;     // how the page is cleaned: the tool's, with an array's dpi
};

// Reads `options` (name to value; None means "not given"). Throws pybind11::type_error
// for a name that is not an option of `scope`, and OptionError for a bad value.
CleanSettings ReadCleanOptions(const pybind11::dict& options, OptionScope scope);

}  // namespace pelorin::python
