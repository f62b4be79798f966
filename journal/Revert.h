#pragma once

#include <vector>

#include "journal/Change.h"
#include "journal/Journal.h"
#include "platform/Platform.h"

namespace journal {

enum class RevertMode {
  kUndo,     // a finished command: a file not as the command left it is left alone
  kRecover,  // an interrupted one: its files may be torn; each is put back as it was
};

// Puts the files of a command's changes back as they were before it, newest change first.
// One outcome per file, in the order the command first changed them.
std::vector<FileOutcome> RevertChanges(const std::vector<Change>& changes,
                                       mpeg::platform::FileSystem& files, RevertMode mode);

}  // namespace journal
