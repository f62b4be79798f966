#pragma once

#include <string>
#include <vector>

namespace journal {
class Installation;
}

namespace cmds {

// What finishing the stick work of an interrupted command did to one file or folder.
struct StickRecoveryStep {
  enum class Kind {
    kCopyRemoved,     // a temporary copy left unfinished by a copy, removed
    kOrderFinished,   // a folder whose order was cut short, finished
    kOrderUnfinished  // the same, which could not be finished (`reason` says why)
  };
  Kind kind;
  std::string path;
  std::string reason;
};

// Removes the temporary copies and finishes the folder moves that commands cut short left on
// sticks. Every program runs it at start, after the journal's own recovery; each says the steps
// in its language.
std::vector<StickRecoveryStep> RecoverStickWork(journal::Installation& journal);

}  // namespace cmds
