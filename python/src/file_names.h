// File names between Python and the C++ side. A name there is bytes; Python gives it as
// str, bytes or os.PathLike and gets it back as str, both ways as os.fsencode and
// os.fsdecode do it, so a name that is not UTF-8 keeps every byte (as "\udcXX"
// surrogates in str).
#pragma once

#include <string>
#include <string_view>

#include <pybind11/pybind11.h>

namespace pelorin::python {

// The bytes of `name` (str, bytes or os.PathLike), as os.fsencode gives them. Throws
// OptionError for any other type.
std::string FileNameBytes(pybind11::handle name);

// `bytes` as os.fsdecode gives them: the name, or a message that holds names, as str.
pybind11::str FileNameText(std::string_view bytes);

}  // namespace pelorin::python
