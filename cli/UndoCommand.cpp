/*
 * Takes back one command of the journal, chosen by its id or else the last finished one. Undo
 * refuses a command that is missing, already reverted or still running, and only then has the
 * store revert it. Each file that could not be put back is reported as a failure, which also
 * settles the exit status.
 */
#include <iostream>

#include "cli/JournalCommands.h"
#include "cli/JournalText.h"
#include "cli/Reporter.h"

namespace cli {

int Undo(journal::Installation& journal, const UndoOptions& options) {
  journal::Journal* const store = journal.Get();
  if (!JournalUsable(journal) || store == nullptr) return kExitSomeFailed;
  const std::optional<journal::CommandSummary> command =
      options.id ? store->Command(*options.id) : store->LastFinished();
  if (!command) {
    std::cerr << kProgramName << ": "
              << (options.id ? "no command " + std::to_string(*options.id) + " in the journal"
                             : std::string("no command to undo"))
              << '\n';
    return kExitSomeFailed;
  }
  if (command->state != journal::CommandSummary::State::kFinished) {
    std::cerr << kProgramName << ": " << Describe(*command)
              << (command->state == journal::CommandSummary::State::kReverted
                      ? " is already undone\n"
                      : " is still running\n");
    return kExitSomeFailed;
  }
  // Made before the number of outcomes is known, hence the count of 0; it serves for the failures
  // and the exit status.
  Reporter reporter(0);
  int reverted = 0;
  int left = 0;
  const std::vector<journal::FileOutcome> outcomes = store->Undo(command->id, journal.Inner());
  if (outcomes.empty()) {
    // Another program undid it between the look above and the undo's own, under its lock.
    std::cerr << kProgramName << ": " << Describe(*command) << " is already undone\n";
    return kExitSomeFailed;
  }
  for (const journal::FileOutcome& file : outcomes) {
    if (file.reverted) {
      ++reverted;
    } else {
      ++left;
      reporter.Fail(file.path, ReasonText(file));
    }
  }
  // With five outcomes of which two failed, this says 3 put back, 2 not.
  std::cout << "undone: " << Describe(*command) << ", " << reverted << " put back";
  // The exit status then says 1: the line says why.
  if (left > 0) std::cout << ", " << left << " not (see the lines above; exit status 1)";
  std::cout << '\n';
  return reporter.ExitStatus();
}

}  // namespace cli
