// The sample form shipped with pelorin: a generated page with comb fields, plain lines,
// printed text and handwriting that crosses the combs, cleaned when no input is given.
#pragma once

#include <string>

namespace pelorin::cli {

// The path of the sample form: the installed copy beside the program
// (<prefix>/share/pelorin/sample-form.png for <prefix>/bin/pelorin) when there is one,
// else the copy in the source tree the program was built from. Empty when neither
// exists.
std::string FindSampleForm();

}  // namespace pelorin::cli
