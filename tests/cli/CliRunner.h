#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs the built merlivaid3-cli as a separate process, as a script would.
namespace clitest {

struct CliResult {
  int status = -1;  // exit status; -1 when the program did not exit normally (or timed out)
  std::string out;
  std::string err;
};

CliResult RunCli(const std::vector<std::string>& args);

// The same with stderr on a pseudo-terminal, as when a user runs it by hand.
CliResult RunCliWithTerminal(const std::vector<std::string>& args);

// Starts the program without waiting (its output goes nowhere), to signal it while it runs.
pid_t StartCli(const std::vector<std::string>& args);
// Its exit status once it ends; -1 when a signal ended it.
int WaitCli(pid_t pid);
// Both stdout and stderr on one pseudo-terminal: everything lands in `err`, in order.
CliResult RunCliOnTerminal(const std::vector<std::string>& args);

// stdout written to `path` (a device such as /dev/full); `out` stays empty.
CliResult RunCliWithStdout(const std::vector<std::string>& args, const std::string& path);

// Lines of `text`, each without its '\n'.
std::vector<std::string> Lines(const std::string& text);

}  // namespace clitest
