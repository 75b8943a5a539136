// The keyword options of pelorin.clean and pelorin.clean_file, read from the rows of the
// option table (options/option_table.h) that Python takes, and refused in Python's own
// words: the keyword's name, the values it takes, and the value given as Python shows it.
#pragma once

#include <pybind11/pybind11.h>

#include "batch/batch_options.h"
#include "options/option_table.h"

namespace pelorin::python {

// Who reads the options: pelorin.clean (a page in memory) or pelorin.clean_file.
enum class OptionScope { Array, File };

struct CleanSettings {
  batch::Options tool;  // the file options of clean_file, and in `tool.scan` how every page is cleaned
};

// Reads `options` (keyword to value; None means "not given"). Throws pybind11::type_error
// for a keyword that is not an option of `scope`, and OptionError for a bad value.
CleanSettings ReadCleanOptions(const pybind11::dict& options, OptionScope scope);

// How the file options' messages name the options: as clean_file's keywords
// ("use force=True"), or, while python3 -m pelorin runs, as its flags ("use --force").
void SpellFileOptionsAs(options::Front front);

// The option table's rows as Python sees them: one dict per row that a Python front end
// takes (keyword, long and short names, kind, metavar, min, max, default, help,
// choices, and the fronts: "tool", "clean", "clean_file", "command").
pybind11::list OptionRows();

}  // namespace pelorin::python
