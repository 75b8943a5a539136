// pelorin: removes rakes from page images; see cli/tool_main.h.
#include <string>
#include <vector>

#include "cli/tool_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return pelorin::cli::RunTool(arguments);
}
