/*
 * Lists the journal's recent commands on standard output, or says on stderr that there is no
 * journal, with the reason if one is known.
 */
#include <iostream>

#include "cli/JournalCommands.h"
#include "cli/JournalText.h"
#include "cli/Reporter.h"

namespace cli {

namespace {

// The most commands asked of the journal; beyond that number they are not listed.
constexpr std::size_t kShownCommands = 100;

const char* StateText(journal::CommandSummary::State state) {
  switch (state) {
    case journal::CommandSummary::State::kRunning:
      return "running";
    case journal::CommandSummary::State::kFinished:
      return "done";
    case journal::CommandSummary::State::kReverted:
      return "undone";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new state is not handled.
  return "";
}

}  // namespace

// One line per command, newest first: id, start, name, files, state (tab-separated).
int History(journal::Installation& journal) {
  if (journal.Get() == nullptr) {
    std::cerr << kProgramName << ": no journal"
              << (journal.Error().empty() ? "" : " (" + journal.Error() + ")") << '\n';
    return kExitSomeFailed;
  }
  for (const journal::CommandSummary& command : journal.Get()->History(kShownCommands)) {
    std::cout << command.id << '\t' << LocalTime(command.startedAt) << '\t' << command.name << '\t'
              << command.fileCount << (command.fileCount == 1 ? " file" : " files") << '\t'
              << StateText(command.state) << '\n';
  }
  return kExitOk;
}

}  // namespace cli
