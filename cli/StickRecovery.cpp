/*
 * Turns each step that cmds::RecoverStickWork reports into one line on stderr; the recovery itself
 * belongs to that call, and here its outcome only becomes text. Path and reason go through
 * EscapeControls, so a line break in a file name cannot split the line.
 */
#include "commands/StickRecovery.h"

#include <iostream>

#include "cli/Reporter.h"
#include "cli/StickCommands.h"
#include "cli/TagText.h"

namespace cli {

void RecoverStickWork(journal::Installation& journal) {
  using Kind = cmds::StickRecoveryStep::Kind;
  for (const cmds::StickRecoveryStep& step : cmds::RecoverStickWork(journal)) {
    std::cerr << kProgramName << ": " << EscapeControls(step.path) << ": ";
    switch (step.kind) {
      case Kind::kCopyRemoved:
        std::cerr << "removed, a copy the interrupted copy command left unfinished\n";
        break;
      case Kind::kOrderFinished:
        std::cerr << "the interrupted order command was finished\n";
        break;
      case Kind::kOrderUnfinished:
        std::cerr << "the interrupted order command could not be finished: "
                  << EscapeControls(step.reason) << '\n';
        break;
    }
  }
}

}  // namespace cli
