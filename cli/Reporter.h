#pragma once

#include <cstddef>
#include <string>

namespace cli {

inline constexpr const char* kProgramName = "merlivaid3-cli";
inline constexpr int kExitOk = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// Per-file failures on stderr ("merlivaid3-cli: PATH: reason"), a progress line for long runs
// on a terminal, and the exit status that follows from them.
class Reporter {
 public:
  explicit Reporter(std::size_t fileCount);
  ~Reporter();
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // `path` is shown with its control characters escaped.
  void Fail(const std::string& path, const std::string& reason);
  // A line on stderr that does not fail the run: "merlivaid3-cli: text", text as given.
  void Note(const std::string& text);
  // A line of output on stdout; on a terminal the progress line goes first.
  void Line(const std::string& text);
  // Called once a file is done, failed or not.
  void FileDone();
  // Whether a stop signal came (see StopSignals.h): the command leaves before the next file.
  // Said once on stderr; the run then counts as failed.
  bool Stopped();
  int ExitStatus() const { return failures_ == 0 && !stopped_ ? kExitOk : kExitSomeFailed; }

 private:
  void ClearProgress();

  std::size_t fileCount_;
  std::size_t done_ = 0;
  std::size_t failures_ = 0;
  bool showProgress_;
  bool stdoutIsTerminal_;
  bool progressShown_ = false;
  bool stopped_ = false;
};

// With --quiet: stderr tells failures only, no notes, warnings or progress.
void SetQuiet(bool quiet);
bool Quiet();

// A usage error outside CLI11's own parsing: message on stderr, caller exits with kExitUsage.
void UsageError(const std::string& message);

}  // namespace cli
