#pragma once

#include <cstdint>
#include <optional>

#include "journal/Installation.h"

namespace cli {

// Puts back the files of commands whose process died before they finished; one line per file
// on stderr.
void RecoverAbandoned(journal::Installation& journal);

// A line for a writing command that cannot run because the journal cannot be used; false then.
bool JournalUsable(journal::Installation& journal);

int History(journal::Installation& journal);

struct UndoOptions {
  std::optional<std::int64_t> id;  // default: the newest finished command
};
int Undo(journal::Installation& journal, const UndoOptions& options);

}  // namespace cli
