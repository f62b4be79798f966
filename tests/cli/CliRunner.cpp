/*
 * Starts the command line program with posix_spawn, waits for it under a time limit and hands back
 * its exit status and output. The waiting entry points differ only in where Run sends stdout and
 * stderr: to scratch files read after the exit, to a path the caller names, or to a
 * pseudo-terminal drained while the program runs. StartCli and WaitCli split the start from the
 * wait, so a test can act on the running process in between. Every start first makes sure the
 * journal folder is set in the environment the child inherits.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <stdexcept>
#include <thread>

#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"

extern char** environ;

namespace clitest {

namespace {

// A program that hangs (a FIFO opened for reading, say) fails its test instead of the suite.
constexpr auto kTimeout = std::chrono::seconds(60);

int WaitWithTimeout(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  int status = 0;
  // With WNOHANG, 0 means the child is still running; its pid comes back once it has ended, with
  // the status filled in.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, which would otherwise stay behind as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pointers lead into the strings of `args`, so that vector must outlive the spawn call and
// stay unchanged until then. The closing null marks the end of the list.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Needs a non-blocking descriptor: read then also fails when nothing is waiting yet, so this
// returns what has arrived so far and not the whole output.
std::string DrainTerminal(int master) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the other side is closed and all is read
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// The program's journal goes to a scratch folder, never to the user's: one for the whole test
// program unless a test chose its own.
void UseScratchJournal() {
  static testsupport::TempDir state;
  // The final 0 keeps a value that is already set, such as the folder CliTest chose in its
  // constructor.
  setenv("XDG_STATE_HOME", state.Path().c_str(), 0);
}

enum class Output { kFiles, kErrOnTerminal, kBothOnTerminal };

CliResult Run(const std::vector<std::string>& args, Output output,
              const std::string& stdoutFile = {}) {
  UseScratchJournal();
  const bool terminal = output != Output::kFiles;
  testsupport::TempDir capture;
  const std::string outPath = stdoutFile.empty() ? capture.File("out") : stdoutFile;
  const std::string errPath = capture.File("err");
  std::vector<std::string> all{MERLIVA_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(all);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output != Output::kBothOnTerminal) {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
  }
  int master = -1;
  int slave = -1;
  if (terminal) {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    // Without this the first drain would block on a silent program, and the time limit would never
    // be checked.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    if (output == Output::kBothOnTerminal) posix_spawn_file_actions_adddup2(&actions, slave, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + all[0]);

  CliResult result;
  std::string terminalText;
  if (terminal) {
    // The master reports the end only when no slave descriptor is open, so the parent has to give
    // up its own copy.
    close(slave);
    // Read while it runs, so that a full terminal buffer never stops the program.
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    int status = 0;
    bool exited = false;
    while (!(exited = waitpid(pid, &status, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() < deadline) {
      terminalText += DrainTerminal(master);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!exited) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    // The program may have written between the last drain and its exit; that rest is still in the
    // terminal's buffer.
    terminalText += DrainTerminal(master);
    close(master);
    // After a timeout `exited` is still false, so the result is -1 whatever status the kill left.
    result.status = exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = terminalText;
  } else {
    result.status = WaitWithTimeout(pid);
    result.err = testsupport::ReadFile(errPath);
  }
  // Stays empty when the caller named the file, which may be a device, or when stdout went to the
  // terminal and is already in `err`.
  if (stdoutFile.empty() && output != Output::kBothOnTerminal) {
    result.out = testsupport::ReadFile(outPath);
  }
  return result;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) {
  return Run(args, Output::kFiles);
}

CliResult RunCliWithTerminal(const std::vector<std::string>& args) {
  return Run(args, Output::kErrOnTerminal);
}

CliResult RunCliOnTerminal(const std::vector<std::string>& args) {
  return Run(args, Output::kBothOnTerminal);
}

CliResult RunCliWithStdout(const std::vector<std::string>& args, const std::string& path) {
  return Run(args, Output::kFiles, path);
}

// The caller owns the returned pid and has to pass it to WaitCli, or the ended process is never
// collected.
pid_t StartCli(const std::vector<std::string>& args) {
  UseScratchJournal();
  std::vector<std::string> all{MERLIVA_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(all);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + all[0]);
  return pid;
}

// The time limit counts from this call, not from StartCli.
int WaitCli(pid_t pid) {
  return WaitWithTimeout(pid);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without '\n' still counts. "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a",
    // since the start then equals the size and the loop ends.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace clitest
