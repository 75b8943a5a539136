// A benchmark program's own --NAME=VALUE flags, taken out of the arguments before
// Google Benchmark sees (and rejects) them.
#pragma once

#include <cstring>
#include <string>

namespace pelorin::bench {

// The value of --NAME=VALUE, removed from argv; empty where the flag is not given.
inline std::string TakeFlag(int& argc, char** argv, const std::string& name) {
  const std::string prefix = "--" + name + "=";
  for (int k = 1; k < argc; ++k) {
    if (std::strncmp(argv[k], prefix.c_str(), prefix.size()) != 0) continue;
    std::string value = argv[k] + prefix.size();
    for (int j = k; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return value;
  }
  return "";
}

}  // namespace pelorin::bench
