// The command line of `pelorin`: what the user asked for, parsed and checked for the
// mistakes that need nothing but the arguments to find.
//
//   pelorin [options] [INPUT...]
//
// Parsing never touches the file system; what depends on files (whether --diff names a
// folder, whether an output exists) is decided when the batch is planned.
#pragma once

#include <span>
#include <string>

#include "batch/batch_options.h"

namespace pelorin::cli {

// The resolution metafiles are rendered at: --dpi, else options::kMetafileDpi.
Resolution MetafileDpi(const batch::Options& options);

// Either options or the text of a usage error (one line, no program name).
struct ParsedCommandLine {
  batch::Options options;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Parses the arguments that follow the program name. Options may come before, between
// or after inputs; "--" ends the options. Short options take their value attached
// (-j2) or as the next argument (-j 2); long ones as --jobs=2 or --jobs 2; flags may be
// grouped (-q -j2 as -qj2). The last of a repeated option wins. The options, their
// values and ranges are the tool's rows of options/option_table.h. Errors: an unknown
// option, a missing value, a value outside its row's range or choices, -o together
// with -d, -o with more than one input, and arguments without any input (only an
// empty command line means the sample).
// --help and --version are reported as flags, whatever else is given.
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// The short usage text printed with a usage error, ending in a newline.
std::string UsageText();

// The full --help text, ending in a newline: what the tool does, then every option of
// the table with its help.
std::string HelpText();

}  // namespace pelorin::cli
