// Runs the real `pelorin` program (PELORIN_CLI_PATH) in a given folder and captures
// its exit status, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pelorin::test {

struct ToolRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

inline std::vector<char*> ArgumentVector(std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(PELORIN_CLI_PATH)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

inline int ExitStatus(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `addressSpace`, when given, limits the program's address space to that many bytes
// (RLIMIT_AS), as `ulimit -v` does; `standardInput`, when given, is the file the
// program reads as its standard input.
inline ToolRun RunPelorin(std::vector<std::string> arguments, const std::string& folder,
                          std::optional<rlim_t> addressSpace = std::nullopt,
                          const std::optional<std::string>& standardInput = std::nullopt) {
  TempFolder capture;
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  std::vector<char*> argv = ArgumentVector(arguments);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    if (standardInput) {
      const int in = ::open(standardInput->c_str(), O_RDONLY);
      if (in < 0 || ::dup2(in, 0) < 0) ::_exit(127);
    }
    const rlimit limit{addressSpace.value_or(RLIM_INFINITY), addressSpace.value_or(RLIM_INFINITY)};
    if (addressSpace && ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ToolRun run;
  run.status = ExitStatus(pid);
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  return run;
}

// Runs the program with its standard output and error on a pseudo-terminal and returns
// what appeared there.
inline ToolRun RunPelorinOnTerminal(std::vector<std::string> arguments, const std::string& folder) {
  std::vector<char*> argv = ArgumentVector(arguments);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ToolRun run;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;
    run.err.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(terminal);
  run.status = ExitStatus(pid);
  return run;
}

}  // namespace pelorin::test
