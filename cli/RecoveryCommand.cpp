/*
 * Handles the journal's troubles around a command: one function puts back files that an
 * interrupted command left changed and tells the outcome for each on stderr, the other tells
 * whether the journal can be used at all.
 */
#include <iostream>

#include "cli/JournalCommands.h"
#include "cli/JournalText.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"

namespace cli {

void RecoverAbandoned(journal::Installation& journal) {
  // The journal is fetched only when there may be something to recover.
  if (!journal.MayHaveAbandoned() || journal.Get() == nullptr) return;
  try {
    for (const auto& [command, outcomes] : journal.Get()->RecoverAbandoned(journal.Inner())) {
      for (const journal::FileOutcome& file : outcomes) {
        std::cerr << kProgramName << ": " << EscapeControls(file.path) << ": "
                  << (file.reverted ? "put back as it was before the interrupted "
                                    : "could not be put back as it was before the interrupted ")
                  << Describe(command) << (file.reverted ? "" : ": " + ReasonText(file)) << '\n';
      }
    }
  } catch (const journal::StoreError& e) {
    // The error is reported and goes no further, so the caller carries on.
    std::cerr << kProgramName << ": the journal cannot be read: " << e.what() << '\n';
  }
}

bool JournalUsable(journal::Installation& journal) {
  if (journal.Error().empty()) return true;
  std::cerr << kProgramName << ": the journal cannot be used (" << journal.Error()
            << "); nothing written\n";
  return false;
}

}  // namespace cli
