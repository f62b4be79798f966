#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "journal/Journal.h"

namespace journal {

// The window's "Annuler la dernière écriture" and "Annuler le dernier renommage": the newest
// finished command of that kind (it may come from another process) and the question to ask.
struct UndoOffer {
  CommandSummary command;
  std::string question;  // UTF-8: the command's name, date and file count
};
std::optional<UndoOffer> OfferUndo(Journal& journal, bool renames);

struct UndoResult {
  std::vector<FileOutcome> failures;
  std::map<std::string, std::string> oldNames;  // new path -> old path of each file put back
};
UndoResult UndoCommand(Journal& journal, mpeg::platform::FileSystem& files, std::int64_t id);

// Why a file was not put back, in French where the journal has the words (UTF-8); else the
// English reason.
std::string FrenchReason(const FileOutcome& file);

// One text for the files put back at start after an interrupted command; empty when none.
std::string RecoveryReport(
    const std::vector<std::pair<CommandSummary, std::vector<FileOutcome>>>& recovered);

}  // namespace journal
