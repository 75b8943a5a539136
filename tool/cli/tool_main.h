// The whole of the `pelorin` program behind its main(): reads the command line, answers
// --help and --version, plans and runs the batch, and returns the exit status.
#pragma once

#include <span>
#include <string>

namespace pelorin::cli {

// Runs the program on `arguments` (without the program name). Returns 0 when every
// input was cleaned, 1 when any failed, 2 for a usage error.
int RunTool(std::span<const std::string> arguments);

}  // namespace pelorin::cli
