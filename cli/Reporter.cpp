#include "cli/Reporter.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "cli/StopSignals.h"
#include "cli/TagText.h"

namespace cli {

namespace {

// "More than a few hundred files": below this a run is quick enough to need no progress.
constexpr std::size_t kProgressThreshold = 300;
// Redrawing for every file would cost more than the work on a small file.
constexpr std::size_t kProgressStep = 64;

bool quiet = false;

}  // namespace

Reporter::Reporter(std::size_t fileCount)
    : fileCount_(fileCount),
      showProgress_(fileCount > kProgressThreshold && !quiet && isatty(STDERR_FILENO) == 1),
      stdoutIsTerminal_(isatty(STDOUT_FILENO) == 1) {}

Reporter::~Reporter() {
  ClearProgress();
}

void Reporter::Fail(const std::string& path, const std::string& reason) {
  ++failures_;
  ClearProgress();
  // Flush what stdout holds first, so that a shared terminal shows lines in their order.
  std::cout.flush();
  std::cerr << kProgramName << ": " << EscapeControls(path) << ": " << reason << '\n';
}

void Reporter::Line(const std::string& text) {
  if (stdoutIsTerminal_) ClearProgress();
  std::cout << text << '\n';
}

void Reporter::Note(const std::string& text) {
  if (quiet) return;
  ClearProgress();
  std::cout.flush();
  std::cerr << kProgramName << ": " << text << '\n';
}

void Reporter::FileDone() {
  ++done_;
  if (!showProgress_ || (done_ % kProgressStep != 0 && done_ != fileCount_)) return;
  std::cout.flush();
  std::fprintf(stderr, "\r%s: %zu/%zu", kProgramName, done_, fileCount_);
  std::fflush(stderr);
  progressShown_ = true;
}

bool Reporter::Stopped() {
  if (stopped_ || !StopRequested()) return stopped_;
  stopped_ = true;
  ClearProgress();
  std::cout.flush();
  std::cerr << kProgramName << ": stopped by a signal after " << done_ << " of " << fileCount_
            << " files; undo reverts what was done\n";
  return true;
}

void Reporter::ClearProgress() {
  if (!progressShown_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  progressShown_ = false;
}

void SetQuiet(bool on) {
  quiet = on;
}

bool Quiet() {
  return quiet;
}

void UsageError(const std::string& message) {
  std::cerr << kProgramName << ": " << message << '\n';
}

}  // namespace cli
